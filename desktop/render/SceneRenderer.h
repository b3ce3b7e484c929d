// Draws the engine's world as it stands after a frame: builds the frame description, then hands it to
// the GL backend. Needs a current OpenGL 3.3 core context (GlContext). Changes no engine state.
#pragma once

#include "desktop/render/Frame.h"
#include "desktop/render/TextRaster.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace desktop::render {

class GlBackend;

struct SceneRendererOptions {
    std::string fontFile = TextRaster::DefaultFont;
};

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

    // The last frame drawn, for tests.
    const Frame& LastFrame() const { return frame; }
    const GlBackend& Backend() const { return *backend; }

private:
    SceneRenderer() = default;

    std::unique_ptr<TextRaster> text;
    std::unique_ptr<GlBackend> backend;
    Frame frame;
};

// The default framebuffer's pixels, RGBA, top row first.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // (0, 0) is the top-left pixel.
    const std::uint8_t* At(int x, int y) const {
        return rgba.data() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                   4;
    }
};

PixelImage ReadFramebuffer(int width, int height);
// Written through a temporary file beside it and renamed over it; false with `error` otherwise.
bool WritePng(const std::string& path, const PixelImage& image, std::string& error);

} // namespace desktop::render
