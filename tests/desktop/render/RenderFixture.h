// A world and a real renderer on SDL's offscreen driver (EGL on Mesa's software renderer), so that the
// tests measure the pixels of real frames without a display.
#pragma once

#include "desktop/GlContext.h"
#include "desktop/render/SceneRenderer.h"
#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace rendertest {

struct Rgb {
    float r = 0, g = 0, b = 0; // 0..1
    float Luma() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

// Pixel statistics of a rectangle of an image, (x, y) from the top-left.
Rgb MeanColor(const desktop::render::PixelImage& image, int x0, int y0, int x1, int y1);
Rgb PixelAt(const desktop::render::PixelImage& image, int x, int y);
float MeanLuma(const desktop::render::PixelImage& image);
// Hue in degrees (0 red, 120 green) and saturation 0..1 (HSV).
float Hue(Rgb c);
float Saturation(Rgb c);

// One hidden window that lives until the process ends keeps the GL driver loaded, so that what the driver
// keeps for itself can be named in the leak checker's suppressions (an unloaded one cannot). Sets the
// offscreen driver first.
void KeepDriverLoaded();

class RenderTest : public ::testing::Test {
protected:
    static constexpr int Width = 160;
    static constexpr int Height = 120;

    void SetUp() override;

    // Registers and loads a scene of these objects (a JSON array), with the settings given.
    void LoadScene(const std::string& objects, const std::string& settings = "{}");
    void Material(const std::string& name, const std::string& fields);
    // Steps one frame so that start calls and the UI layout have run, then draws and reads it back.
    desktop::render::PixelImage Render();
    // Draws the world as it stands, without a step.
    desktop::render::PixelImage Draw();

    std::unique_ptr<engine::Runtime> world;
    std::unique_ptr<desktop::GlContext> gl;
    std::unique_ptr<desktop::render::SceneRenderer> renderer;
};

} // namespace rendertest
