// A frame description: everything one frame draws, walked out of the engine's state by BuildFrame and
// drawn by the GL backend, which knows nothing of components. Colours are linear, positions in the
// engine's world (y up, +z forward, left-handed).
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace desktop::render {

using engine::Color;
using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

// The built-in shapes the backend keeps on the GPU.
enum class Mesh { None, Cube, Sphere, Capsule, Cylinder, Plane, Quad };

// The shaders compare a light's kind with these values (Shaders.cpp writes them into the GLSL).
enum class LightKind { Point = 0, Spot = 1, Directional = 2 };

// Where a text sits in its rectangle: how its lines line up, and where the block of lines stands.
enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct DrawItem {
    Mesh mesh = Mesh::Cube;
    Mat4 model{1};
    Color color;
    Color emission{0, 0, 0, 1}; // added to the lit colour
};

struct LightItem {
    LightKind kind = LightKind::Point;
    Vec3 position{0, 0, 0};
    Vec3 direction{0, 0, 1}; // where it shines (spot and directional)
    Color color;             // times intensity
    float range = 10;        // m
    float cosHalfAngle = 0;  // spot cone
};

struct CameraView {
    bool present = false; // without a camera only the screen UI is drawn, over black
    Vec3 position{0, 0, 0};
    Mat4 view{1};           // world to GL eye space (looking down -z)
    float fieldOfView = 60; // degrees, vertical
    float nearClip = 0.3f;
    float farClip = 1000;
};

struct FogValues {
    bool on = false;
    float density = 0; // per metre
    Color color{0.5f, 0.5f, 0.5f, 1};
};

// The volumes' overrides blended by weight, over the settings' neutral values.
struct PostValues {
    float exposure = 0; // EV
    float contrast = 0; // -100..100
    Color colorFilter{1, 1, 1, 1};
    float hueShift = 0;   // degrees
    float saturation = 0; // -100..100
    Color shadows{0.5f, 0.5f, 0.5f, 1};
    Color highlights{0.5f, 0.5f, 0.5f, 1};
    float balance = 0; // -100..100
    bool splitToning = false;
};

// One rectangle of the UI: a flat colour, or a text's glyphs when `text` is set. Screen items are in
// output pixels from the bottom-left; world items carry their four world corners.
struct UiItem {
    // What the rectangle is: a graphic of its own, or a piece the renderer draws for a control's state.
    enum class Part { Graphic, Text, SliderTrack, SliderFill, SliderHandle, ToggleMark };

    Part part = Part::Graphic;
    // bottom-left, top-left, top-right, bottom-right
    Vec3 corners[4] = {};
    Vec2 size{0, 0}; // the rectangle in its own units (output pixels, or canvas units in the world)
    Color color;
    float fill = 1; // share of the width drawn, from the left
    // Text
    std::string text;
    float fontSize = 0; // pixels
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
    std::uintptr_t key = 0; // the text component, for the glyph cache
};

struct Frame {
    int width = 1; // output pixels
    int height = 1;
    float renderScale = 1;
    bool ambientOcclusion = false;
    bool fullScreenPass = false;
    float time = 0; // s, for the film grain
    Color clearColor{0, 0, 0, 1};
    Color ambient{0.2f, 0.2f, 0.2f, 1};
    CameraView camera;
    FogValues fog;
    PostValues post;
    std::vector<DrawItem> items;
    std::vector<LightItem> lights;
    std::vector<UiItem> worldUi;  // drawn in the world, after the meshes
    std::vector<UiItem> screenUi; // drawn over everything, back to front

    // The size of the offscreen target the scene is drawn into.
    int SceneWidth() const;
    int SceneHeight() const;
};

} // namespace desktop::render
