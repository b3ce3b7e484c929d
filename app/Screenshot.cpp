#include "app/Screenshot.h"

#include "app/FixedStepLoop.h"
#include "app/RunFiles.h"
#include "app/RunSession.h"
#include "desktop/GlContext.h"
#include "desktop/render/FrameBuilder.h"
#include "desktop/render/FrameLabels.h"
#include "desktop/render/SceneRenderer.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"

#include <cstdio>
#include <cstdlib>

namespace app {
namespace {

// Each asked-for label with the centre of what the frame draws under it, in window pixels from the
// top-left (as X and xdotool count). False when one is not drawn inside the window.
bool PrintLabels(engine::World& world, const ScreenshotOptions& options) {
    if (options.findLabels.empty()) return true;
    const desktop::render::Frame frame = desktop::render::BuildFrame(world, options.width, options.height);
    bool all = true;
    for (const std::string& label : options.findLabels) {
        const std::optional<desktop::render::ScreenRect> rect = desktop::render::FindLabel(frame, label);
        const engine::Vec2 at = rect ? rect->Centre() : engine::Vec2{-1, -1};
        if (!rect || at.x < 0 || at.y < 0 || at.x >= options.width || at.y >= options.height) {
            std::printf("label \"%s\": not drawn in the window\n", label.c_str());
            all = false;
            continue;
        }
        std::printf("label \"%s\": %d %d\n", label.c_str(), static_cast<int>(at.x),
                    options.height - 1 - static_cast<int>(at.y));
    }
    return all;
}

} // namespace

int Screenshot(const ScreenshotOptions& options) {
    RunFiles files;
    files.outputs.push_back({"--out", options.out});
    if (!options.audioOut.empty()) files.outputs.push_back({"--audio-out", options.audioOut});
    if (!options.inputScript.empty()) files.inputs.push_back({"--input", options.inputScript});
    files.dataFolder = options.dataFolder;
    files.scenesFolder = engine::Runtime::DefaultScenesRoot();
    if (const std::string refused = CheckRunFiles(files); !refused.empty()) {
        std::fprintf(stderr, "afterhours: %s\n", refused.c_str());
        return 2;
    }
    engine::InputScript script;
    if (!LoadInputScript(options.inputScript, script)) return 2;
    // The drawing comes first: without it the command stops before the game touches the data folder.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    desktop::GlContextOptions window;
    window.width = options.width;
    window.height = options.height;
    window.visible = false;
    window.vsync = false;
    std::unique_ptr<desktop::GlContext> gl = desktop::GlContext::Create(window, error);
    if (!gl) {
        std::fprintf(stderr, "afterhours: cannot draw: %s\n", error.c_str());
        return 2;
    }
    std::unique_ptr<desktop::render::SceneRenderer> renderer = desktop::render::SceneRenderer::Create(error);
    if (!renderer) {
        std::fprintf(stderr, "afterhours: cannot draw: %s\n", error.c_str());
        return 2;
    }

    SessionOptions sessionOptions;
    sessionOptions.log = {stderr, true, false};
    sessionOptions.seed = options.seed;
    sessionOptions.dataFolder = options.dataFolder;
    sessionOptions.audioOut = options.audioOut;
    RunSession session(sessionOptions);
    engine::World& world = session.World();
    world.App().screenWidth = options.width;
    world.App().screenHeight = options.height;
    if (!session.Start(options.scene)) return 2;
    // At least one frame, so that start calls and the UI layout have run.
    FixedStepLoop fixedStep(options.step);
    double elapsed = 0;
    do {
        fixedStep.Frame(world, script);
        elapsed += static_cast<float>(options.step);
    } while (elapsed + 1e-9 < options.seconds && !world.App().quitRequested);
    int status = 0;
    renderer->Draw(world, options.width, options.height);
    const desktop::render::PixelImage image = renderer->ReadFramebuffer(options.width, options.height);
    if (!desktop::render::WritePng(options.out, image, error)) {
        std::fprintf(stderr, "afterhours: %s\n", error.c_str());
        status = 2;
    } else {
        std::printf("screenshot: %s, %dx%d, scene %s after %.3f s\n", options.out.c_str(), options.width,
                    options.height, world.Scenes().GetActiveSceneName().c_str(),
                    world.Time().realtimeSinceStartup);
        if (!PrintLabels(world, options)) status = 1;
    }
    if (!session.FinishAudio()) status = 2;
    return status;
}

} // namespace app
