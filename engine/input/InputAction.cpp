#include "engine/input/InputAction.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace engine {
namespace {

using json::Json;

// One event's reader: keeps the first error and which keys were read.
class ActionReader {
public:
    ActionReader(const Json& event, const std::string& where) : event(event), where(where) {}

    std::optional<double> Number(const char* key) {
        const Json* value = Find(key, "");
        if (!value) return std::nullopt;
        if (!value->is_number() || !std::isfinite(value->get<double>())) {
            Fail(std::string("\"") + key + "\" must be a number");
            return std::nullopt;
        }
        return value->get<double>();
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
        const Json* value = Find(key, " (true or false)");
        if (!value) return std::nullopt;
        if (!value->is_boolean()) {
            Fail(std::string("\"") + key + "\" must be true or false");
            return std::nullopt;
        }
        return value->get<bool>();
    }

    std::optional<std::string> String(const char* key) {
        const Json* value = Find(key, "");
        if (!value) return std::nullopt;
        if (!value->is_string()) {
            Fail(std::string("\"") + key + "\" must be a string");
            return std::nullopt;
        }
        return value->get<std::string>();
    }

    std::optional<Vec2> Pair(const char* key) {
        const Json* value = Find(key, " as [x, y]");
        if (!value) return std::nullopt;
        const Json& v = *value;
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
            Fail(std::string("\"") + key + "\" must be [x, y]");
            return std::nullopt;
        }
        const double x = v[0].get<double>(), y = v[1].get<double>();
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

    void Fail(const std::string& message) {
        if (error.empty()) error = where + ": " + message;
    }

    const std::string& Error() const { return error; }

private:
    const Json* Find(const char* key, const char* form) {
        used.emplace_back(key);
        const auto it = event.find(key);
        if (it != event.end()) return &*it;
        Fail(std::string("needs \"") + key + "\"" + form);
        return nullptr;
    }

    const Json& event;
    const std::string& where;
    std::vector<std::string> used;
    std::string error;
};

std::string_view DeviceName(InputDevice device) {
    switch (device) {
    case InputDevice::Keyboard:
        return "Keyboard";
    case InputDevice::Mouse:
        return "Mouse";
    case InputDevice::Gamepad:
        return "Gamepad";
    case InputDevice::Touchscreen:
        return "Touchscreen";
    }
    return "";
}

std::optional<InputDevice> DeviceFromName(std::string_view name) {
    for (const InputDevice d :
         {InputDevice::Keyboard, InputDevice::Mouse, InputDevice::Gamepad, InputDevice::Touchscreen})
        if (DeviceName(d) == name) return d;
    return std::nullopt;
}

Json Pair(Vec2 v) {
    return Json::array({v.x, v.y});
}

std::string Text(std::string_view name) {
    return std::string(name);
}

// Larger than any display; keeps the screen's pixel arithmetic far from overflow.
constexpr int MaxScreenSide = 16384;
constexpr const char* ScreenForm = "\"screen\" must be [width, height] in whole pixels, 1 to 16384";

constexpr bool TriggerInRange(double value) {
    return value >= 0 && value <= 1;
}
constexpr const char* TriggerForm = "trigger \"value\" must be within 0..1";

// An action's row: the key that names it (handed to its reader and writer, so that both use it), how it
// reads, how it writes, and what values the reader refuses once read (none when empty).
template <class A>
struct Row {
    const char* name;
    std::optional<A> (*read)(ActionReader&, const char* name);
    void (*write)(const A&, const char* name, Json&);
    const char* (*problem)(const A&) = nullptr;
};

// The table. Each action's reader and writer stand side by side; the writer's keys are the reader's.
constexpr std::tuple Actions{
    Row<KeyEvent>{"key",
                  [](ActionReader& r, const char* name) -> std::optional<KeyEvent> {
                      const auto key = r.Name<Key>(name, KeyFromName, "key");
                      const auto down = r.Bool("down");
                      if (!key || !down) return std::nullopt;
                      return KeyEvent{*key, *down};
                  },
                  [](const KeyEvent& e, const char* name, Json& j) {
                      j[name] = Text(KeyName(e.key));
                      j["down"] = e.down;
                  }},
    Row<KeyTap>{"tap",
                [](ActionReader& r, const char* name) -> std::optional<KeyTap> {
                    const auto key = r.Name<Key>(name, KeyFromName, "key");
                    if (!key) return std::nullopt;
                    return KeyTap{*key};
                },
                [](const KeyTap& e, const char* name, Json& j) { j[name] = Text(KeyName(e.key)); }},
    Row<MouseMoveEvent>{"mouse",
                        [](ActionReader& r, const char* name) -> std::optional<MouseMoveEvent> {
                            const auto delta = r.Pair(name);
                            if (!delta) return std::nullopt;
                            return MouseMoveEvent{*delta};
                        },
                        [](const MouseMoveEvent& e, const char* name, Json& j) { j[name] = Pair(e.delta); }},
    Row<MousePositionEvent>{
        "mousePosition",
        [](ActionReader& r, const char* name) -> std::optional<MousePositionEvent> {
            const auto position = r.Pair(name);
            if (!position) return std::nullopt;
            return MousePositionEvent{*position};
        },
        [](const MousePositionEvent& e, const char* name, Json& j) { j[name] = Pair(e.position); }},
    Row<MouseButtonEvent>{"mouseButton",
                          [](ActionReader& r, const char* name) -> std::optional<MouseButtonEvent> {
                              const auto button =
                                  r.Name<MouseButton>(name, MouseButtonFromName, "mouse button");
                              const auto down = r.Bool("down");
                              if (!button || !down) return std::nullopt;
                              return MouseButtonEvent{*button, *down};
                          },
                          [](const MouseButtonEvent& e, const char* name, Json& j) {
                              j[name] = Text(MouseButtonName(e.button));
                              j["down"] = e.down;
                          }},
    Row<MouseTap>{
        "mouseClick",
        [](ActionReader& r, const char* name) -> std::optional<MouseTap> {
            const auto button = r.Name<MouseButton>(name, MouseButtonFromName, "mouse button");
            if (!button) return std::nullopt;
            return MouseTap{*button};
        },
        [](const MouseTap& e, const char* name, Json& j) { j[name] = Text(MouseButtonName(e.button)); }},
    Row<MouseScrollEvent>{
        "scroll",
        [](ActionReader& r, const char* name) -> std::optional<MouseScrollEvent> {
            const auto delta = r.Pair(name);
            if (!delta) return std::nullopt;
            return MouseScrollEvent{*delta};
        },
        [](const MouseScrollEvent& e, const char* name, Json& j) { j[name] = Pair(e.delta); }},
    Row<PadButtonEvent>{"gamepad",
                        [](ActionReader& r, const char* name) -> std::optional<PadButtonEvent> {
                            const auto button =
                                r.Name<GamepadButton>(name, GamepadButtonFromName, "gamepad button");
                            const auto down = r.Bool("down");
                            if (!button || !down) return std::nullopt;
                            return PadButtonEvent{*button, *down};
                        },
                        [](const PadButtonEvent& e, const char* name, Json& j) {
                            j[name] = Text(GamepadButtonName(e.button));
                            j["down"] = e.down;
                        }},
    Row<PadTap>{
        "gamepadTap",
        [](ActionReader& r, const char* name) -> std::optional<PadTap> {
            const auto button = r.Name<GamepadButton>(name, GamepadButtonFromName, "gamepad button");
            if (!button) return std::nullopt;
            return PadTap{*button};
        },
        [](const PadTap& e, const char* name, Json& j) { j[name] = Text(GamepadButtonName(e.button)); }},
    Row<StickEvent>{"stick",
                    [](ActionReader& r, const char* name) -> std::optional<StickEvent> {
                        const auto side = r.Name<Side>(name, SideFromName, "stick (Left or Right)");
                        const auto value = r.Pair("value");
                        if (!side || !value) return std::nullopt;
                        return StickEvent{*side, *value};
                    },
                    [](const StickEvent& e, const char* name, Json& j) {
                        j[name] = Text(SideName(e.side));
                        j["value"] = Pair(e.value);
                    },
                    [](const StickEvent& e) -> const char* {
                        if (std::abs(e.value.x) <= 1 && std::abs(e.value.y) <= 1) return nullptr;
                        return "stick \"value\" axes must be within -1..1";
                    }},
    Row<TriggerEvent>{
        "trigger",
        [](ActionReader& r, const char* name) -> std::optional<TriggerEvent> {
            const auto side = r.Name<Side>(name, SideFromName, "trigger (Left or Right)");
            const auto value = r.Number("value");
            if (!side || !value) return std::nullopt;
            // Checked before it narrows: 1.0000000001 would pass as a float.
            if (!TriggerInRange(*value)) {
                r.Fail(TriggerForm);
                return std::nullopt;
            }
            return TriggerEvent{*side, static_cast<float>(*value)};
        },
        [](const TriggerEvent& e, const char* name, Json& j) {
            j[name] = Text(SideName(e.side));
            j["value"] = e.value;
        },
        [](const TriggerEvent& e) -> const char* { return TriggerInRange(e.value) ? nullptr : TriggerForm; }},
    Row<TouchEvent>{"touch",
                    [](ActionReader& r, const char* name) -> std::optional<TouchEvent> {
                        const auto id = r.Integer(name);
                        const auto position = r.Pair("position");
                        const auto phase = r.Name<TouchPhase>("phase", TouchPhaseFromName, "touch phase");
                        if (!id || !position || !phase) return std::nullopt;
                        return TouchEvent{*id, *position, *phase};
                    },
                    [](const TouchEvent& e, const char* name, Json& j) {
                        j[name] = e.touchId;
                        j["position"] = Pair(e.position);
                        j["phase"] = Text(TouchPhaseName(e.phase));
                    }},
    Row<DeviceEvent>{"device",
                     [](ActionReader& r, const char* name) -> std::optional<DeviceEvent> {
                         const auto device = r.Name<InputDevice>(name, DeviceFromName, "device");
                         const auto present = r.Bool("present");
                         if (!device || !present) return std::nullopt;
                         return DeviceEvent{*device, *present};
                     },
                     [](const DeviceEvent& e, const char* name, Json& j) {
                         j[name] = Text(DeviceName(e.device));
                         j["present"] = e.present;
                     }},
    Row<PathClick>{"click",
                   [](ActionReader& r, const char* name) -> std::optional<PathClick> {
                       auto path = r.String(name);
                       if (!path) return std::nullopt;
                       return PathClick{std::move(*path)};
                   },
                   [](const PathClick& e, const char* name, Json& j) { j[name] = e.path; },
                   [](const PathClick& e) -> const char* {
                       return e.path.empty() ? "\"click\" needs an object path" : nullptr;
                   }},
    Row<ScreenEvent>{"screen",
                     [](ActionReader& r, const char* name) -> std::optional<ScreenEvent> {
                         const auto size = r.Pair(name);
                         if (!size) return std::nullopt;
                         if (size->x != std::floor(size->x) || size->y != std::floor(size->y)) {
                             r.Fail(ScreenForm);
                             return std::nullopt;
                         }
                         return ScreenEvent{static_cast<int>(size->x), static_cast<int>(size->y)};
                     },
                     [](const ScreenEvent& e, const char* name, Json& j) {
                         j[name] = Json::array({e.width, e.height});
                     },
                     [](const ScreenEvent& e) -> const char* {
                         const auto side = [](int v) { return v >= 1 && v <= MaxScreenSide; };
                         return side(e.width) && side(e.height) ? nullptr : ScreenForm;
                     }},
};

template <class F>
void ForEachRow(F&& f) {
    std::apply([&](const auto&... row) { (f(row), ...); }, Actions);
}

// The row of an action's type; a type without one does not compile.
template <class A>
const Row<A>& RowOf() {
    return std::get<Row<A>>(Actions);
}

// One row per action: an action without a row fails RowOf in the writer, a row of another type fails the
// reader's assignment to the variant, and the counts must match.
static_assert(std::tuple_size_v<decltype(Actions)> == std::variant_size_v<InputAction>);

template <class A>
const char* ProblemOf(const A& action) {
    const Row<A>& row = RowOf<A>();
    return row.problem ? row.problem(action) : nullptr;
}

std::string AllNames() {
    std::string names;
    ForEachRow([&](const auto& row) { names += (names.empty() ? "" : ", ") + std::string(row.name); });
    return names;
}

// Empty when the event names exactly one action.
std::string OneActionProblem(const Json& event) {
    std::vector<std::string> named;
    ForEachRow([&](const auto& row) {
        if (event.contains(row.name)) named.emplace_back(row.name);
    });
    if (named.size() == 1) return "";
    const std::string needs = "needs exactly one action";
    if (named.size() > 1) return needs + ", not both \"" + named[0] + "\" and \"" + named[1] + "\"";
    for (const auto& [key, value] : event.items())
        if (key != "t") return needs + ": \"" + key + "\" is none of " + AllNames();
    return needs + " (" + AllNames() + ")";
}

std::optional<InputAction> ReadAction(ActionReader& r, const Json& event) {
    std::optional<InputAction> read;
    ForEachRow([&](const auto& row) {
        if (!event.contains(row.name)) return;
        auto action = row.read(r, row.name);
        if (!action) return;
        if (const char* problem = ProblemOf(*action)) {
            r.Fail(problem);
            return;
        }
        read = std::move(*action);
    });
    return read;
}

void WriteInto(const InputAction& action, Json& j) {
    std::visit(
        [&](const auto& a) {
            const auto& row = RowOf<std::decay_t<decltype(a)>>();
            row.write(a, row.name, j);
        },
        action);
}

std::optional<double> ReadTime(ActionReader& r) {
    const std::optional<double> t = r.Number("t");
    if (t && *t < 0) {
        r.Fail("\"t\" must not be negative");
        return std::nullopt;
    }
    return t;
}

} // namespace

InputAction ToAction(const InputEvent& event) {
    return std::visit([](const auto& e) -> InputAction { return e; }, event);
}

bool ReadTimedAction(const Json& entry, const std::string& where, TimedAction& out, std::string& error) {
    if (!entry.is_object()) {
        error = where + ": expected an object";
        return false;
    }
    if (std::string problem = OneActionProblem(entry); !problem.empty()) {
        error = where + ": " + problem;
        return false;
    }
    ActionReader r(entry, where);
    const std::optional<double> time = ReadTime(r);
    std::optional<InputAction> action = ReadAction(r, entry);
    r.CheckNoOtherKeys();
    if (!r.Error().empty() || !time || !action) {
        error = r.Error();
        return false;
    }
    out = {*time, std::move(*action)};
    return true;
}

Json WriteTimedAction(const TimedAction& event) {
    Json j = {{"t", event.time}};
    WriteInto(event.action, j);
    return j;
}

Json WriteAction(const InputAction& action) {
    Json j = Json::object();
    WriteInto(action, j);
    return j;
}

std::string ActionProblem(const InputAction& action) {
    const char* problem = std::visit([](const auto& a) { return ProblemOf(a); }, action);
    return problem ? problem : "";
}

} // namespace engine
