#include "desktop/GlContext.h"

#include "desktop/Display.h"

#include <SDL.h>

#include <cstdlib>
#include <epoxy/gl.h>

namespace desktop {

std::unique_ptr<GlContext> GlContext::Create(const GlContextOptions& options, std::string& error) {
    std::unique_ptr<GlContext> made(new GlContext());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video driver: ") + SDL_GetError();
        return nullptr;
    }
    made->videoStarted = true;
    // Without a display SDL falls back to drivers that show nothing: an invisible game is no game.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver && IsUnaskedInvisibleDriver(driver, std::getenv("SDL_VIDEODRIVER"))) {
        error = NoDisplayMessage(driver);
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, RequiredMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, RequiredMinor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    made->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags);
    if (!made->window) {
        error = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    made->context = SDL_GL_CreateContext(made->window);
    if (!made->context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // A driver may hand out an older context than asked for; the renderer's shaders need 3.3.
    const int version = epoxy_gl_version();
    if (version < RequiredMajor * 10 + RequiredMinor) {
        error = "OpenGL 3.3 core is needed, the driver gives " + made->VersionText();
        return nullptr;
    }
    made->SetVsync(options.vsync);
    return made;
}

GlContext::~GlContext() {
    if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlContext::SwapBuffers() {
    SDL_GL_SwapWindow(window);
}

bool GlContext::SetVsync(bool on) {
    return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

PixelSize GlContext::DrawableSize() const {
    PixelSize size;
    SDL_GL_GetDrawableSize(window, &size.width, &size.height);
    return size;
}

std::string GlContext::VersionText() const {
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return text ? text : "no version";
}

} // namespace desktop
