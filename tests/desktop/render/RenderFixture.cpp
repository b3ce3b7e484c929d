#include "RenderFixture.h"

#include "engine/platform/Application.h"
#include "engine/render/Rendering.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace rendertest {

Rgb PixelAt(const desktop::render::PixelImage& image, int x, int y) {
    const std::uint8_t* p = image.At(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

Rgb MeanColor(const desktop::render::PixelImage& image, int x0, int y0, int x1, int y1) {
    Rgb sum;
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
            const Rgb c = PixelAt(image, x, y);
            sum.r += c.r;
            sum.g += c.g;
            sum.b += c.b;
            ++n;
        }
    if (n == 0) return sum;
    return {sum.r / static_cast<float>(n), sum.g / static_cast<float>(n), sum.b / static_cast<float>(n)};
}

float MeanLuma(const desktop::render::PixelImage& image) {
    return MeanColor(image, 0, 0, image.width, image.height).Luma();
}

float Hue(Rgb c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    const float d = hi - lo;
    if (d <= 1e-6f) return 0;
    float h = hi == c.r   ? std::fmod((c.g - c.b) / d, 6.0f)
              : hi == c.g ? (c.b - c.r) / d + 2
                          : (c.r - c.g) / d + 4;
    h *= 60;
    return h < 0 ? h + 360 : h;
}

float Saturation(Rgb c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi <= 1e-6f ? 0 : (hi - lo) / hi;
}

// Global, so that the leak checker sees the window as reachable until the end.
desktop::GlContext* driverKeeper = nullptr;

void KeepDriverLoaded() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (driverKeeper) return;
    std::string ignored;
    driverKeeper =
        desktop::GlContext::Create({1, 1, false, false, false, "After Hours driver"}, ignored).release();
}

void RenderTest::SetUp() {
    // No display needed: the offscreen driver draws through EGL on the software renderer.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    KeepDriverLoaded();
    std::string error;
    gl = desktop::GlContext::Create({Width, Height, false, false, false, "After Hours test"}, error);
    ASSERT_TRUE(gl) << error;
    renderer = desktop::render::SceneRenderer::Create(error);
    ASSERT_TRUE(renderer) << error;
    world = std::make_unique<engine::Runtime>();
    world->App().screenWidth = Width;
    world->App().screenHeight = Height;
    // The effects that change every pixel are switched on only by the tests about them.
    engine::Rendering& rendering = world->GetSystem<engine::Rendering>();
    rendering.SetFeatureActive("FullScreenPassRendererFeature", false);
    rendering.SetFeatureActive("ScreenSpaceAmbientOcclusion", false);
}

void RenderTest::LoadScene(const std::string& objects, const std::string& settings) {
    world->Scenes().RegisterSceneText("RenderTest",
                                      R"({"settings": )" + settings + R"(, "objects": )" + objects + "}");
    engine::LoadStatus loaded = world->Scenes().LoadNow("RenderTest");
    ASSERT_TRUE(loaded) << loaded.message;
}

void RenderTest::Material(const std::string& name, const std::string& fields) {
    std::string error;
    ASSERT_TRUE(world->Assets().LoadFromText(name, R"({"type": "Material", )" + fields + "}", &error))
        << error;
}

desktop::render::PixelImage RenderTest::Render() {
    world->Step(1.0f / 64);
    return Draw();
}

desktop::render::PixelImage RenderTest::Draw() {
    renderer->Draw(*world, Width, Height);
    return renderer->ReadFramebuffer(Width, Height);
}

} // namespace rendertest
