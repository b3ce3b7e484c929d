// Feeds a frame's device events (from DeviceBridge) into the engine's Input, where a script's events go,
// so that a person's events take exactly the path a script's events take; and, when recording, keeps
// them, to be written as an input script that replays the run.
#pragma once

#include "engine/input/InputAction.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/DataFolder.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace desktop {

class InputFeed {
public:
    explicit InputFeed(bool recording) : recording(recording) {}

    // Queues `events` at the world's real time before its next frame, as InputScript::Apply would.
    // An event whose values a script could not hold is a fault of ours: it is logged as an error and
    // dropped, so that the recording replays what the run played.
    void Feed(engine::World& world, const std::vector<engine::InputEvent>& events);

    // ---- The recording ----
    std::size_t RecordedCount() const { return recorded.size(); }
    // {"events": [...]}, one event a line.
    std::string ScriptText() const;
    // Written atomically: the old file or the new one, never a torn one.
    [[nodiscard]] engine::IoResult Write(const std::filesystem::path& file) const;

private:
    bool recording;
    std::vector<engine::TimedAction> recorded;
};

} // namespace desktop
