// The screenshot command: plays a scene headless for a while, then draws one frame with the real
// renderer on SDL's offscreen driver and writes it as a PNG.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct ScreenshotOptions {
    std::string scene;
    std::string out;                   // the PNG file
    double seconds = 0;                // unscaled seconds played before the frame
    double step = 1.0 / 60;            // s per frame
    std::string inputScript;           // empty: no input
    std::optional<std::uint32_t> seed; // fixes engine::Random for the run
    std::string dataFolder;            // empty: a fresh temporary folder, so no save of the player's changes
    int width = 1280;                  // pixels
    int height = 720;
    std::string audioOut; // empty: no sound; else the played seconds' mix is written here (WAV)
    std::vector<std::string> findLabels; // each printed with where the frame draws it, for scripted clicks
};

// 0 after writing the file; 2 when it cannot start (no OpenGL 3.3, unknown scene, unreadable input)
// or cannot write the file. Nothing is written to the data folder before the drawing works.
int Screenshot(const ScreenshotOptions& options);

} // namespace app
