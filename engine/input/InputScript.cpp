#include "engine/input/InputScript.h"

#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/DataFolder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

namespace engine {
namespace {

using json::Json;

// One event's reader: collects the first error and which keys were used.
class EventReader {
public:
    EventReader(const Json& event, std::string where) : event(event), where(std::move(where)) {}

    bool Has(const char* key) const { return event.contains(key); }

    std::optional<double> Number(const char* key) {
        used.push_back(key);
        const auto it = event.find(key);
        if (it == event.end()) {
            Fail(std::string("needs \"") + key + "\"");
            return std::nullopt;
        }
        if (!it->is_number() || !std::isfinite(it->get<double>())) {
            Fail(std::string("\"") + key + "\" must be a number");
            return std::nullopt;
        }
        return it->get<double>();
    }

    std::optional<int> Integer(const char* key) {
        const std::optional<double> v = Number(key);
        if (!v) return std::nullopt;
        if (*v != std::floor(*v) || std::abs(*v) > 1e9) {
            Fail(std::string("\"") + key + "\" must be a whole number");
            return std::nullopt;
        }
        return static_cast<int>(*v);
    }

    std::optional<bool> Bool(const char* key) {
        used.push_back(key);
        const auto it = event.find(key);
        if (it == event.end()) {
            Fail(std::string("needs \"") + key + "\" (true or false)");
            return std::nullopt;
        }
        if (!it->is_boolean()) {
            Fail(std::string("\"") + key + "\" must be true or false");
            return std::nullopt;
        }
        return it->get<bool>();
    }

    std::optional<std::string> String(const char* key) {
        used.push_back(key);
        const auto it = event.find(key);
        if (it == event.end()) {
            Fail(std::string("needs \"") + key + "\"");
            return std::nullopt;
        }
        if (!it->is_string()) {
            Fail(std::string("\"") + key + "\" must be a string");
            return std::nullopt;
        }
        return it->get<std::string>();
    }

    std::optional<Vec2> Pair(const char* key) {
        used.push_back(key);
        const auto it = event.find(key);
        if (it == event.end()) {
            Fail(std::string("needs \"") + key + "\" as [x, y]");
            return std::nullopt;
        }
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
            Fail(std::string("\"") + key + "\" must be [x, y]");
            return std::nullopt;
        }
        const double x = (*it)[0].get<double>(), y = (*it)[1].get<double>();
        if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1e9 || std::abs(y) > 1e9) {
            Fail(std::string("\"") + key + "\" is out of range");
            return std::nullopt;
        }
        return Vec2{static_cast<float>(x), static_cast<float>(y)};
    }

    template <class E>
    std::optional<E> Name(const char* key, std::optional<E> (*lookup)(std::string_view), const char* what) {
        const std::optional<std::string> name = String(key);
        if (!name) return std::nullopt;
        const std::optional<E> value = lookup(*name);
        if (!value) Fail(std::string("unknown ") + what + " '" + *name + "'");
        return value;
    }

    // Every key of the event must have been read.
    void CheckNoOtherKeys() {
        for (const auto& [key, value] : event.items())
            if (std::find(used.begin(), used.end(), key) == used.end()) Fail("unknown key \"" + key + "\"");
    }

    void Fail(std::string message) {
        if (error.empty()) error = where + ": " + std::move(message);
    }

    const Json& event;
    std::string where;
    std::vector<std::string> used;
    std::string error;
};

std::optional<Key> KeyByName(std::string_view n) {
    return KeyFromName(n);
}
std::optional<MouseButton> MouseByName(std::string_view n) {
    return MouseButtonFromName(n);
}
std::optional<GamepadButton> PadByName(std::string_view n) {
    return GamepadButtonFromName(n);
}
std::optional<Side> SideByName(std::string_view n) {
    return SideFromName(n);
}
std::optional<TouchPhase> PhaseByName(std::string_view n) {
    return TouchPhaseFromName(n);
}

enum class Device { Keyboard, Mouse, Gamepad, Touchscreen };
std::optional<Device> DeviceByName(std::string_view n) {
    if (n == "Keyboard") return Device::Keyboard;
    if (n == "Mouse") return Device::Mouse;
    if (n == "Gamepad") return Device::Gamepad;
    if (n == "Touchscreen") return Device::Touchscreen;
    return std::nullopt;
}

constexpr std::array<const char*, 15> Actions = {
    "key",        "tap",   "mouse",   "mousePosition", "mouseButton", "mouseClick", "scroll", "gamepad",
    "gamepadTap", "stick", "trigger", "touch",         "device",      "click",      "screen"};

// Larger than any display; keeps the screen's pixel arithmetic far from overflow.
constexpr float MaxScreenSide = 16384;

} // namespace

InputScriptStatus InputScript::LoadFile(const std::filesystem::path& path) {
    std::string error;
    const std::optional<std::string> text = ReadFileAt(path, MaxFileBytes, &error);
    if (!text) return {false, error};
    return LoadText(*text, path.string());
}

InputScriptStatus InputScript::LoadText(std::string_view text, std::string_view label) {
    const std::string name(label);
    json::ParseResult parsed = json::Parse(text);
    if (parsed.empty) return {false, name + ": the file is empty"};
    if (!parsed.value) return {false, name + ": " + parsed.error};
    const Json* list = &*parsed.value;
    if (list->is_object()) {
        if (!list->contains("events") || list->size() != 1)
            return {false, name + ": expected {\"events\": [...]} or a list of events"};
        list = &(*list)["events"];
    }
    if (!list->is_array()) return {false, name + ": expected a list of events"};

    std::vector<TimedEvent> read;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        const std::string where = name + ": event " + std::to_string(i + 1);
        if (!entry.is_object()) return {false, where + ": expected an object"};
        EventReader r(entry, where);
        int actions = 0;
        for (const char* a : Actions)
            if (r.Has(a)) ++actions;
        if (actions != 1) return {false, where + ": needs exactly one action (key, tap, mouse, touch, ...)"};

        TimedEvent event;
        if (const std::optional<double> t = r.Number("t")) {
            if (*t < 0) r.Fail("\"t\" must not be negative");
            event.time = *t;
        }
        if (r.Has("key")) {
            const auto key = r.Name<Key>("key", KeyByName, "key");
            const auto down = r.Bool("down");
            if (key && down) event.apply = [k = *key, d = *down](Input& in) { in.QueueKey(k, d); };
        } else if (r.Has("tap")) {
            if (const auto key = r.Name<Key>("tap", KeyByName, "key")) {
                event.apply = [k = *key](Input& in) { in.QueueKey(k, true); };
                event.release = [k = *key](Input& in) { in.QueueKey(k, false); };
            }
        } else if (r.Has("mouse")) {
            if (const auto delta = r.Pair("mouse"))
                event.apply = [d = *delta](Input& in) { in.QueueMouseMove(d); };
        } else if (r.Has("mousePosition")) {
            if (const auto p = r.Pair("mousePosition"))
                event.apply = [p = *p](Input& in) { in.QueueMousePosition(p); };
        } else if (r.Has("mouseButton")) {
            const auto button = r.Name<MouseButton>("mouseButton", MouseByName, "mouse button");
            const auto down = r.Bool("down");
            if (button && down)
                event.apply = [b = *button, d = *down](Input& in) { in.QueueMouseButton(b, d); };
        } else if (r.Has("mouseClick")) {
            if (const auto button = r.Name<MouseButton>("mouseClick", MouseByName, "mouse button")) {
                event.apply = [b = *button](Input& in) { in.QueueMouseButton(b, true); };
                event.release = [b = *button](Input& in) { in.QueueMouseButton(b, false); };
            }
        } else if (r.Has("scroll")) {
            if (const auto delta = r.Pair("scroll"))
                event.apply = [d = *delta](Input& in) { in.QueueMouseScroll(d); };
        } else if (r.Has("gamepad")) {
            const auto button = r.Name<GamepadButton>("gamepad", PadByName, "gamepad button");
            const auto down = r.Bool("down");
            if (button && down)
                event.apply = [b = *button, d = *down](Input& in) { in.QueueGamepadButton(b, d); };
        } else if (r.Has("gamepadTap")) {
            if (const auto button = r.Name<GamepadButton>("gamepadTap", PadByName, "gamepad button")) {
                event.apply = [b = *button](Input& in) { in.QueueGamepadButton(b, true); };
                event.release = [b = *button](Input& in) { in.QueueGamepadButton(b, false); };
            }
        } else if (r.Has("stick")) {
            const auto side = r.Name<Side>("stick", SideByName, "stick (Left or Right)");
            const auto value = r.Pair("value");
            if (value && (std::abs(value->x) > 1 || std::abs(value->y) > 1))
                r.Fail("stick \"value\" axes must be within -1..1");
            if (side && value) event.apply = [s = *side, v = *value](Input& in) { in.QueueStick(s, v); };
        } else if (r.Has("trigger")) {
            const auto side = r.Name<Side>("trigger", SideByName, "trigger (Left or Right)");
            const auto value = r.Number("value");
            if (value && (*value < 0 || *value > 1)) r.Fail("trigger \"value\" must be within 0..1");
            if (side && value)
                event.apply = [s = *side, v = static_cast<float>(*value)](Input& in) {
                    in.QueueTrigger(s, v);
                };
        } else if (r.Has("touch")) {
            const auto id = r.Integer("touch");
            const auto position = r.Pair("position");
            const auto phase = r.Name<TouchPhase>("phase", PhaseByName, "touch phase");
            if (id && position && phase)
                event.apply = [id = *id, p = *position, ph = *phase](Input& in) { in.QueueTouch(id, p, ph); };
        } else if (r.Has("device")) {
            const auto device = r.Name<Device>("device", DeviceByName, "device");
            const auto present = r.Bool("present");
            if (device && present)
                event.apply = [d = *device, on = *present](Input& in) {
                    switch (d) {
                    case Device::Keyboard:
                        in.SetKeyboardPresent(on);
                        break;
                    case Device::Mouse:
                        in.SetMousePresent(on);
                        break;
                    case Device::Gamepad:
                        in.SetGamepadPresent(on);
                        break;
                    case Device::Touchscreen:
                        in.SetTouchscreenPresent(on);
                        break;
                    }
                };
        } else if (r.Has("screen")) {
            if (const auto size = r.Pair("screen")) {
                if (size->x != std::floor(size->x) || size->y != std::floor(size->y) || size->x < 1 ||
                    size->y < 1 || size->x > MaxScreenSide || size->y > MaxScreenSide)
                    r.Fail("\"screen\" must be [width, height] in whole pixels, 1 to 16384");
                event.apply = [w = static_cast<int>(size->x), h = static_cast<int>(size->y)](Input& in) {
                    in.QueueScreenSize(w, h);
                };
            }
        } else if (r.Has("click")) {
            if (const auto path = r.String("click")) {
                if (path->empty()) r.Fail("\"click\" needs an object path");
                event.apply = [p = *path](Input& in) { in.QueueClick(p); };
            }
        }
        r.CheckNoOtherKeys();
        if (!r.error.empty()) return {false, r.error};
        read.push_back(std::move(event));
    }
    std::stable_sort(read.begin(), read.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return a.time < b.time; });
    events = std::move(read);
    Rewind();
    return {};
}

void InputScript::Apply(Input& input, double now) {
    std::vector<Action> releases;
    releases.swap(pendingReleases);
    for (const Action& release : releases)
        release(input);
    // A hair of slack, so an event at t lands in the frame that starts at t despite summed float steps.
    while (next < events.size() && events[next].time <= now + 1e-7) {
        const TimedEvent& event = events[next++];
        event.apply(input);
        if (event.release) pendingReleases.push_back(event.release);
    }
}

void InputScript::Apply(World& world) {
    Apply(world.GetSystem<Input>(), world.Time().realtimeSinceStartup);
}

void InputScript::Rewind() {
    next = 0;
    pendingReleases.clear();
}

} // namespace engine
