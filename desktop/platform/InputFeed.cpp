#include "desktop/platform/InputFeed.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"

namespace desktop {

using engine::json::Json;

void InputFeed::Feed(engine::World& world, const std::vector<Json>& actions) {
    if (actions.empty()) return;
    const double now = world.Time().realtimeSinceStartup;
    Json events = Json::array();
    for (const Json& action : actions) {
        Json event = {{"t", now}};
        for (auto it = action.begin(); it != action.end(); ++it)
            event[it.key()] = it.value();
        events.push_back(std::move(event));
    }
    // The very text a replay reads, so that both runs see the same numbers.
    engine::InputScript frame;
    const std::string text = engine::json::Dump(events, false);
    if (engine::InputScriptStatus loaded = frame.LoadText(text, "device events"); !loaded) {
        engine::Log::Error("Input: " + loaded.message);
        return;
    }
    frame.Apply(world.GetSystem<engine::Input>(), now);
    if (recording)
        for (Json& event : events)
            recorded.push_back(std::move(event));
}

std::string InputFeed::ScriptText() const {
    std::string text = "{\"events\": [";
    for (std::size_t i = 0; i < recorded.size(); ++i)
        text += (i == 0 ? "\n    " : ",\n    ") + engine::json::Dump(recorded[i], false);
    text += recorded.empty() ? "]}\n" : "\n]}\n";
    return text;
}

engine::IoResult InputFeed::Write(const std::filesystem::path& file) const {
    return engine::WriteFileAt(file, ScriptText());
}

} // namespace desktop
