#include "desktop/render/SceneRenderer.h"

#include "desktop/PngEncoder.h"
#include "desktop/render/FrameBuilder.h"
#include "desktop/render/GlBackend.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Rendering.h"

#include <filesystem>
#include <string_view>

namespace desktop::render {

std::unique_ptr<SceneRenderer> SceneRenderer::Create(std::string& error) {
    return Create(SceneRendererOptions{}, error);
}

std::unique_ptr<SceneRenderer> SceneRenderer::Create(const SceneRendererOptions& options,
                                                     std::string& error) {
    std::unique_ptr<SceneRenderer> renderer(new SceneRenderer());
    renderer->text = TextRaster::Open(options.fontFile, error);
    if (!renderer->text) return nullptr;
    renderer->backend = GlBackend::Create(error);
    if (!renderer->backend) return nullptr;
    return renderer;
}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::Draw(engine::World& world, int width, int height) {
    // The rendering service reads the scene's fog and ambient light when it is made: a scene that nothing
    // asked for it yet gets it here, as the frame itself makes none.
    world.GetSystem<engine::Rendering>();
    BuildFrame(world, width, height, frame);
    backend->Draw(frame, *text);
}

void SceneRenderer::Draw(const Frame& described) {
    backend->Draw(described, *text);
}

bool WritePng(const std::string& path, const PixelImage& image, std::string& error) {
    std::string bytes;
    if (!EncodePng(image.width, image.height, PngChannels::Rgba, image.rgba, bytes, error)) {
        error = "cannot encode the PNG: " + error;
        return false;
    }
    const engine::IoResult written = engine::WriteFileAt(path, bytes);
    if (!written) error = written.error;
    return written.ok;
}

} // namespace desktop::render
