#include "app/WindowPlayer.h"

#include "app/CommandLine.h"
#include "app/WindowLoop.h"
#include "desktop/GlContext.h"
#include "desktop/render/SceneRenderer.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace app {

int PlayInWindow(const PlayOptions& play, const WindowOptions& window) {
    // The window before the world: if it cannot be made, nothing is written anywhere.
    desktop::GlContextOptions contextOptions;
    contextOptions.width = window.width;
    contextOptions.height = window.height;
    contextOptions.fullscreen = window.fullscreen;
    contextOptions.visible = window.visible;
    std::string error;
    std::unique_ptr<desktop::GlContext> context = desktop::GlContext::Create(contextOptions, error);
    if (!context) {
        std::fprintf(stderr, "afterhours: cannot open the window: %s\n", error.c_str());
        return 2;
    }
    std::unique_ptr<desktop::render::SceneRenderer> renderer = desktop::render::SceneRenderer::Create(error);
    if (!renderer) {
        std::fprintf(stderr, "afterhours: cannot draw: %s\n", error.c_str());
        return 2;
    }
    const desktop::PixelSize size = context->DrawableSize();
    std::fprintf(stderr, "afterhours: playing in a window of %dx%d pixels, OpenGL %s\n", size.width,
                 size.height, context->VersionText().c_str());
    WindowLoop host(play, window, *context, *renderer);
    const int status = Play(play, &host);
    if (status == 0 && !window.record.empty()) {
        if (engine::IoResult written = host.Feed().Write(window.record); !written) {
            std::fprintf(stderr, "afterhours: the recording was not written: %s\n", written.error.c_str());
            return 1;
        }
        const ReplaySetup replay{RunningProgram(),
                                 host.StartScene(),
                                 std::filesystem::absolute(window.record).string(),
                                 static_cast<double>(host.Frames()) *
                                     static_cast<double>(static_cast<float>(play.step)),
                                 play.step,
                                 host.DataFolder(),
                                 play.seed.value_or(0)};
        // The run's own saves changed the data folder: a replay starts from the folder as it was.
        std::fprintf(stderr,
                     "afterhours: recorded %zu events in %s; replay them on the data folder as it was before "
                     "the run with\n  %s\n",
                     host.Feed().RecordedCount(), window.record.c_str(), ReplayCommand(replay).c_str());
    }
    return status;
}

} // namespace app
