#include "engine/core/Event.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace detail {

ArgKind KindOfArgument(const Argument& argument) {
    switch (argument.index()) {
    case 1:
        return ArgKind::Bool;
    case 2:
        return ArgKind::Int;
    case 3:
        return ArgKind::Float;
    case 4:
        return ArgKind::String;
    case 5:
        return ArgKind::Object;
    default:
        return ArgKind::None;
    }
}

namespace {

// Sets at most one of the two output pointers and leaves the other as it was, so callers must
// start both at null. A null target, or one that is neither kind, gives null.
const TypeInfo* TypeOfTarget(Object* target, Component*& component, GameObject*& object) {
    component = dynamic_cast<Component*>(target);
    if (component) return &component->GetType();
    object = dynamic_cast<GameObject*>(target);
    if (object) return &TypeOf<GameObject>();
    return nullptr;
}

} // namespace

void InvokePersistent(const PersistentListener& listener, const Argument& eventArgument) {
    Object* target = listener.target.Get();
    if (!target) {
        Log::Warning("Event listener '" + listener.operation + "' skipped: its target is gone");
        return;
    }
    Component* component = nullptr;
    GameObject* object = nullptr;
    const TypeInfo* type = TypeOfTarget(target, component, object);
    const Argument& argument = listener.argument.index() == 0 ? eventArgument : listener.argument;
    const OperationInfo* op =
        type ? type->FindOperation(listener.operation, KindOfArgument(argument)) : nullptr;
    if (!op) {
        Log::Warning("Event listener skipped: no operation '" + listener.operation + "' on its target");
        return;
    }
    void* self = component ? static_cast<void*>(component) : static_cast<void*>(object);
    GuardedCall(component, "an event listener", [&] { op->invoke(self, argument); });
}

void ReadListeners(std::vector<PersistentListener>& out, const Json& value, ReadContext& context) {
    if (!value.is_array()) {
        context.Fail("expected a list of listeners");
        return;
    }
    out.clear();
    out.reserve(value.size());
    for (const Json& entry : value) {
        if (!entry.is_object() || !entry.contains("target") || !entry["target"].is_string() ||
            !entry.contains("operation") || !entry["operation"].is_string()) {
            context.Fail("a listener needs \"target\" and \"operation\"");
            return;
        }
        PersistentListener listener;
        listener.operation = entry["operation"].get<std::string>();
        if (entry.contains("argument")) {
            const Json& a = entry["argument"];
            if (a.is_boolean())
                listener.argument = a.get<bool>();
            else if (a.is_number_integer())
                listener.argument = a.get<int>();
            else if (a.is_number())
                listener.argument = a.get<float>();
            else if (a.is_string())
                listener.argument = a.get<std::string>();
            else {
                context.Fail("a listener's argument must be a bool, a number or a string");
                return;
            }
        }
        out.push_back(std::move(listener));
        RefRequest request;
        request.path = entry["target"].get<std::string>();
        request.kind = RefKind::GameObject;
        request.componentName = entry.value("component", "");
        if (!request.componentName.empty()) request.kind = RefKind::Component;
        request.accepts = [](Object*) { return true; };
        const std::size_t index = out.size() - 1;
        std::vector<PersistentListener>* list = &out;
        context.DeferRef(std::move(request), [list, index](Object* target, std::string& error) {
            PersistentListener& l = (*list)[index];
            Component* component = nullptr;
            GameObject* object = nullptr;
            const TypeInfo* type = TypeOfTarget(target, component, object);
            if (!type || !type->FindOperation(l.operation, KindOfArgument(l.argument))) {
                error = "no operation '" + l.operation + "' on the listener's target";
                return false;
            }
            l.target = target;
            return true;
        });
    }
}

Json WriteListeners(const std::vector<PersistentListener>& listeners, const WriteContext& context) {
    Json array = Json::array();
    for (const PersistentListener& l : listeners) {
        Json entry = Json::object();
        Object* target = l.target.Get();
        entry["target"] = target ? context.PathOf(target) : "";
        if (auto* c = dynamic_cast<Component*>(target)) entry["component"] = c->GetType().name;
        entry["operation"] = l.operation;
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, int> ||
                              std::is_same_v<V, std::string>)
                    entry["argument"] = v;
                else if constexpr (std::is_same_v<V, float>)
                    entry["argument"] = json::FromFloat(v);
            },
            l.argument);
        array.push_back(std::move(entry));
    }
    return array;
}

void CopyListeners(std::vector<PersistentListener>& d, const std::vector<PersistentListener>& s,
                   const CopyContext& context) {
    // The plain copy still points at the source's targets, so each one that is set goes through
    // Remap afterwards; empty ones stay empty.
    d = s;
    for (PersistentListener& l : d)
        if (l.target) l.target = context.Remap(l.target.Get());
}

} // namespace detail
} // namespace engine
