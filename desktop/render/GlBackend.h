// The thin half of the renderer: draws a frame description with OpenGL 3.3 core into the current
// context's default framebuffer. It knows nothing of components; its GPU copies are the built-in
// meshes, the offscreen targets and one glyph texture per text, dropped when a frame no longer draws it.
#pragma once

#include "desktop/render/Frame.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace desktop::render {

class TextRaster;

class GlBackend {
public:
    // Needs a current 3.3 core context; nullptr with `error` when a program does not build.
    static std::unique_ptr<GlBackend> Create(std::string& error);
    ~GlBackend();
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    void Draw(const Frame& frame, TextRaster& text);

    // Sizes of the last frame's offscreen targets (render scale, occlusion), for tests.
    int SceneTargetWidth() const { return scene.width; }
    int SceneTargetHeight() const { return scene.height; }
    std::size_t GlyphTextureCount() const { return glyphs.size(); }

private:
    struct Program {
        unsigned id = 0;
        std::map<std::string, int, std::less<>> locations;
        int At(const char* name);
    };
    struct MeshBuffers {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
    };
    struct Target {
        unsigned fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    struct Glyphs {
        std::string text;
        int pixelSize = 0;
        int wrap = 0;
        int column = 0; // the alignment's column: how the lines sit
        unsigned texture = 0;
        int width = 0, height = 0;
        std::uint64_t lastFrame = 0;
    };

    GlBackend() = default;
    bool Build(std::string& error);
    void EnsureTargets(const Frame& frame);
    void DrawScene(const Frame& frame, const Mat4& projection, TextRaster& text);
    void DrawOcclusion(const Mat4& projection);
    void Composite(const Frame& frame);
    void DrawUi(const std::vector<UiItem>& items, const Mat4& matrix, bool linear, TextRaster& text);
    void UploadLights(const Frame& frame, const DrawItem* item);
    Glyphs* GlyphsFor(const UiItem& item, int pixelSize, int wrap, TextRaster& text);

    Program sceneProgram, uiProgram, occlusionProgram, compositeProgram;
    std::map<int, MeshBuffers> meshes; // by engine::Renderer::Mesh
    unsigned emptyVao = 0;
    unsigned uiVao = 0, uiVbo = 0;
    Target scene, occlusion;
    std::map<std::uintptr_t, Glyphs> glyphs;
    std::uint64_t frameNumber = 0;
    // Buffers kept between frames
    struct UiDraw {
        int first = 0;        // vertex
        unsigned texture = 0; // glyphs; 0 for a flat rectangle
        Color color;
    };
    std::vector<int> lightOrder;
    std::vector<int> drawOrder;
    std::vector<float> drawDepth;
    std::vector<float> uiVertices;
    std::vector<UiDraw> uiDraws;
};

} // namespace desktop::render
