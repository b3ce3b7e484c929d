// Draws the engine's world as it stands after a frame: builds the frame description, then hands it to
// the GL backend. Needs a current OpenGL 3.3 core context (GlContext). Changes no engine state, but
// makes the rendering service when nothing has made it yet.
#pragma once

#include "desktop/render/Frame.h"
#include "desktop/render/GlBackend.h"
#include "desktop/render/TextRaster.h"
#include "engine/render/RenderPipelineAsset.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace desktop::render {

struct SceneRendererOptions {
    std::string fontFile = TextRaster::DefaultFont;
    // Draws the scene at no more than the render scale the context's renderer keeps its frame rate at
    // (DeviceRenderScale); the played window asks for it, pictures keep the pipeline's scale.
    bool fitScaleToDevice = false;
};

// The highest render scale a renderer keeps the frame rate at: below 1 on a software rasteriser, which
// shades every pixel on the CPU; `renderer` is the context's GL_RENDERER text.
float DeviceRenderScale(std::string_view renderer);

class SceneRenderer {
public:
    // nullptr with `error` naming what is missing (a font file, a shader that does not build).
    static std::unique_ptr<SceneRenderer> Create(std::string& error);
    static std::unique_ptr<SceneRenderer> Create(const SceneRendererOptions& options, std::string& error);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Into the default framebuffer, `width` x `height` pixels.
    void Draw(engine::World& world, int width, int height);
    void Draw(const Frame& frame);
    // The default framebuffer's pixels as the last draw left them.
    PixelImage ReadFramebuffer(int width, int height) const {
        return backend->ReadFramebuffer(width, height);
    }

    // The last frame drawn, for tests.
    const Frame& LastFrame() const { return frame; }
    const GlBackend& Backend() const { return *backend; }

private:
    SceneRenderer() = default;

    std::unique_ptr<TextRaster> text;
    std::unique_ptr<GlBackend> backend;
    Frame frame;
    float scaleCap = engine::RenderPipelineAsset::MaxRenderScale; // no cap
};

// Written through a temporary file beside it and renamed over it; false with `error` otherwise.
bool WritePng(const std::string& path, const PixelImage& image, std::string& error);

} // namespace desktop::render
