#include "engine/input/InputScript.h"

#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/DataFolder.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace engine {
namespace {

using json::Json;

// The list of events: {"events": [...]} or the list itself.
const Json* EventList(const Json& top, const std::string& label, InputScriptStatus& status) {
    const Json* list = &top;
    if (list->is_object()) {
        if (!list->contains("events") || list->size() != 1) {
            status = {false, label + ": expected {\"events\": [...]} or a list of events"};
            return nullptr;
        }
        list = &(*list)["events"];
    }
    if (!list->is_array()) {
        status = {false, label + ": expected a list of events"};
        return nullptr;
    }
    return list;
}

InputScriptStatus ReadEvents(const Json& list, const std::string& label, std::vector<TimedAction>& read) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        TimedAction event;
        std::string error;
        if (!ReadTimedAction(list[i], label + ": event " + std::to_string(i + 1), event, error))
            return {false, error};
        read.push_back(std::move(event));
    }
    // Equal times keep their file order.
    std::stable_sort(read.begin(), read.end(),
                     [](const TimedAction& a, const TimedAction& b) { return a.time < b.time; });
    return {};
}

// Queues one action; a tap leaves its second half for the next frame.
struct Queuer {
    Input& input;
    std::vector<InputEvent>& releases;

    void operator()(const KeyTap& tap) const {
        input.Queue(KeyEvent{tap.key, true});
        releases.emplace_back(KeyEvent{tap.key, false});
    }
    void operator()(const MouseTap& tap) const {
        input.Queue(MouseButtonEvent{tap.button, true});
        releases.emplace_back(MouseButtonEvent{tap.button, false});
    }
    void operator()(const PadTap& tap) const {
        input.Queue(PadButtonEvent{tap.button, true});
        releases.emplace_back(PadButtonEvent{tap.button, false});
    }
    void operator()(const PathClick& click) const { input.QueueClick(click.path); }
    // A device event goes as it is.
    template <class E>
    void operator()(const E& event) const {
        input.Queue(event);
    }
};

} // namespace

InputScriptStatus InputScript::LoadFile(const std::filesystem::path& path) {
    std::string error;
    const std::optional<std::string> text = ReadFileAt(path, MaxFileBytes, &error);
    if (!text) return {false, error};
    return LoadText(*text, path.string());
}

InputScriptStatus InputScript::LoadText(std::string_view text, std::string_view label) {
    const std::string name(label);
    const json::ParseResult parsed = json::Parse(text);
    if (parsed.empty) return {false, name + ": the file is empty"};
    if (!parsed.value) return {false, name + ": " + parsed.error};
    InputScriptStatus status;
    const Json* list = EventList(*parsed.value, name, status);
    if (!list) return status;
    std::vector<TimedAction> read;
    if (status = ReadEvents(*list, name, read); !status) return status;
    events = std::move(read);
    Rewind();
    return {};
}

void InputScript::Apply(Input& input, double now) {
    std::vector<InputEvent> releases;
    releases.swap(pendingReleases);
    for (const InputEvent& release : releases)
        input.Queue(release);
    // A hair of slack, so an event at t lands in the frame that starts at t despite summed float steps.
    while (next < events.size() && events[next].time <= now + 1e-7)
        std::visit(Queuer{input, pendingReleases}, events[next++].action);
}

void InputScript::Apply(World& world) {
    Apply(world.GetSystem<Input>(), world.Time().realtimeSinceStartup);
}

// Waiting releases are dropped, not played, so rewinding sends nothing to Input.
void InputScript::Rewind() {
    next = 0;
    pendingReleases.clear();
}

} // namespace engine
