#include "desktop/platform/InputFeed.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace desktop {

void InputFeed::Feed(engine::World& world, const std::vector<engine::InputEvent>& events) {
    const double now = world.Time().realtimeSinceStartup;
    engine::Input& input = world.GetSystem<engine::Input>();
    for (const engine::InputEvent& event : events) {
        engine::TimedAction timed{now, engine::ToAction(event)};
        if (const std::string problem = engine::ActionProblem(timed.action); !problem.empty()) {
            engine::Log::Error("Input: device events: " + problem);
            continue;
        }
        input.Queue(event);
        if (recording) recorded.push_back(std::move(timed));
    }
}

std::string InputFeed::ScriptText() const {
    std::string text = "{\"events\": [";
    for (std::size_t i = 0; i < recorded.size(); ++i)
        text += (i == 0 ? "\n    " : ",\n    ") +
                engine::json::Dump(engine::WriteTimedAction(recorded[i]), false);
    text += recorded.empty() ? "]}\n" : "\n]}\n";
    return text;
}

engine::IoResult InputFeed::Write(const std::filesystem::path& file) const {
    return engine::WriteFileAt(file, ScriptText());
}

} // namespace desktop
