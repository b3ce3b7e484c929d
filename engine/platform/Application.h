// Display and application flags that the game sets and reads; headless, they are plain state that
// tests and the headless player read back.
#pragma once

namespace engine {

enum class CursorLockMode { None, Locked, Confined };

struct Application {
    // Display
    int vSyncCount = 1;       // 0 = off
    int targetFrameRate = -1; // -1 = the platform default
    int screenWidth = 1920;   // pixels
    int screenHeight = 1080;
    // Platform
    bool isMobilePlatform = false;
    bool isEditor = false;
    // Cursor
    CursorLockMode cursorLock = CursorLockMode::None;
    bool cursorVisible = true;
    // Quit was asked for; the host ends the run after the frame.
    bool quitRequested = false;

    void Quit() { quitRequested = true; }
};

} // namespace engine
