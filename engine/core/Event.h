// An event: listeners bound in scene data (a target, an operation name and an optional constant
// argument) and listeners added in code. Listeners added or removed while the event is raised take
// effect from the next raise.
#pragma once

#include "engine/core/Reflection.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct PersistentListener {
    Ref<Object> target; // a game object or a component
    std::string operation;
    Argument argument; // monostate: pass the event's own argument, if any
};

namespace detail {
// Calls the operation of a scene-bound listener; a missing target or operation is skipped with a warning.
void InvokePersistent(const PersistentListener& listener, const Argument& eventArgument);
ArgKind KindOfArgument(const Argument& argument);
void ReadListeners(std::vector<PersistentListener>& out, const Json& value, ReadContext& context);
Json WriteListeners(const std::vector<PersistentListener>& listeners, const WriteContext& context);
void CopyListeners(std::vector<PersistentListener>& d, const std::vector<PersistentListener>& s,
                   const CopyContext& context);
} // namespace detail

template <class... Args>
class EventOf {
    static_assert(sizeof...(Args) <= 1, "events carry at most one argument");

public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener listener) {
        runtime.emplace_back(nextId, std::move(listener));
        return nextId++;
    }
    void RemoveListener(int id) {
        std::erase_if(runtime, [id](const auto& entry) { return entry.first == id; });
    }
    void RemoveAllListeners() { runtime.clear(); }
    std::size_t ListenerCount() const { return runtime.size() + persistent.size(); }

    void Invoke(Args... args) {
        const auto bound = persistent;
        const auto added = runtime;
        Argument eventArgument = ToArgument(args...);
        for (const PersistentListener& listener : bound)
            detail::InvokePersistent(listener, eventArgument);
        for (const auto& [id, listener] : added)
            listener(args...);
    }

    std::vector<PersistentListener> persistent;

private:
    static Argument ToArgument() { return {}; }
    template <class A>
    static Argument ToArgument(const A& a) {
        if constexpr (std::is_same_v<A, bool> || std::is_same_v<A, int> || std::is_same_v<A, float> ||
                      std::is_same_v<A, std::string>)
            return a;
        else
            return {};
    }

    std::vector<std::pair<int, Listener>> runtime;
    int nextId = 1;
};

using Event = EventOf<>;

template <class... Args>
struct FieldCodec<EventOf<Args...>> {
    static const char* TypeName() { return "event"; }
    static void Read(EventOf<Args...>& out, const Json& value, ReadContext& context) {
        detail::ReadListeners(out.persistent, value, context);
    }
    static Json Write(const EventOf<Args...>& event, const WriteContext& context) {
        return detail::WriteListeners(event.persistent, context);
    }
    static void Copy(EventOf<Args...>& d, const EventOf<Args...>& s, const CopyContext& context) {
        detail::CopyListeners(d.persistent, s.persistent, context);
    }
};

} // namespace engine
