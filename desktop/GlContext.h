// A window with an OpenGL 3.3 core context, current on the calling thread. Hidden windows on SDL's
// offscreen driver are how tests and screenshots draw without a display.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace desktop {

struct GlContextOptions {
    int width = 1280; // pixels
    int height = 720;
    bool visible = true;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "After Hours";
};

struct PixelSize {
    int width = 0;
    int height = 0;
};

class GlContext {
public:
    static constexpr int RequiredMajor = 3;
    static constexpr int RequiredMinor = 3;

    // nullptr with `error` naming what is missing (the video driver, the window, a 3.3 core context).
    static std::unique_ptr<GlContext> Create(const GlContextOptions& options, std::string& error);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    void SwapBuffers();
    // False when the driver refuses the swap interval.
    bool SetVsync(bool on);
    // The size of the default framebuffer, which may differ from the window's on high-density screens.
    PixelSize DrawableSize() const;
    SDL_Window* Window() const { return window; }
    // The context's version as the driver reports it, e.g. "4.5 (Core Profile) Mesa 22.3.6".
    std::string VersionText() const;

private:
    GlContext() = default;

    SDL_Window* window = nullptr;
    void* context = nullptr; // SDL_GLContext
    bool videoStarted = false;
};

} // namespace desktop
