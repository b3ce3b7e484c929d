// A timed list of input events that the headless player (and tests) feed into Input frame by frame, so a
// run with the same script and frame step repeats exactly. The host calls Apply once per frame, before
// World::Step; every event whose time has come is queued then, in file order (events with equal times
// keep their order), and reaches the devices at that frame's start.
//
// The file is JSON: {"events": [ ... ]} or just the list. Each event is an object with "t", the unscaled
// seconds since start (the world's real time before the frame, so "t": 0 acts in the first frame), and
// one action:
//   {"t": 1.5, "key": "E", "down": true}                 key down or up (names as in Devices.h: "A",
//   "Digit1",
//                                                         "Space", "Enter", "Escape", "LeftShift", "Up",
//                                                         "F1")
//   {"t": 1.5, "tap": "Space"}                            key down this frame, up the next
//   {"t": 2, "mouse": [10, -4]}                           mouse movement in pixels
//   {"t": 2, "mousePosition": [960, 540]}                 mouse to a screen point (pixels from bottom-left)
//   {"t": 2, "mouseButton": "Left", "down": true}         "Left", "Right", "Middle"
//   {"t": 2, "mouseClick": "Left"}                        button down this frame, up the next
//   {"t": 2, "scroll": [0, 1]}
//   {"t": 3, "gamepad": "South", "down": true}            "South", "East", "West", "North", "LeftShoulder",
//                                                         "RightShoulder", "Start", "Select", "DpadUp",
//                                                         "DpadDown", "DpadLeft", "DpadRight",
//                                                         "LeftStickPress", "RightStickPress",
//                                                         "LeftTrigger", "RightTrigger"
//   {"t": 3, "gamepadTap": "South"}                       pad button down this frame, up the next
//   {"t": 3, "stick": "Left", "value": [0, 1]}            each axis -1..1
//   {"t": 3, "trigger": "Right", "value": 0.8}            0..1; pressed from 0.5
//   {"t": 4, "touch": 0, "position": [100, 200], "phase": "Began"}
//                                                         "Began", "Moved", "Stationary", "Ended", "Canceled"
//   {"t": 5, "device": "Gamepad", "present": true}        connect or disconnect "Keyboard", "Mouse",
//                                                         "Gamepad", "Touchscreen"
//   {"t": 6, "click": "Canvas/Menu/Play"}                 click the UI control at an object path
//   {"t": 0, "screen": [1280, 720]}                       the window's size in pixels (a resize)
// An unknown key, a missing or mistyped value or an unknown name makes the whole file fail to load with a
// message naming the event.
#pragma once

#include "engine/input/InputAction.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Input;
class World;

struct InputScriptStatus {
    bool ok = true;
    std::string message;
    explicit operator bool() const { return ok; }
};

class InputScript {
public:
    // On failure the script keeps what it had.
    // A regular file of at most MaxFileBytes (a recording of hours of play is a few megabytes).
    static constexpr std::size_t MaxFileBytes = 64 << 20;
    [[nodiscard]] InputScriptStatus LoadFile(const std::filesystem::path& path);
    [[nodiscard]] InputScriptStatus LoadText(std::string_view text, std::string_view label = "input script");

    // Queues what is due at `now` (plus the second half of last frame's taps).
    void Apply(Input& input, double now);
    // Apply at the world's real time, to its Input.
    void Apply(World& world);
    // Back to the start, to replay.
    void Rewind();

    std::size_t EventCount() const { return events.size(); }
    bool IsFinished() const { return next == events.size() && pendingReleases.empty(); }

private:
    std::vector<TimedAction> events; // by time, file order within a time
    std::size_t next = 0;
    std::vector<InputEvent> pendingReleases; // the next frame's half of last frame's taps
};

} // namespace engine
