/*
 * Keeps an animator's named parameters as plain values and passes animation events on to the
 * components of the same object. The typed setters and getters go through Lookup, which has
 * Declare fill the map from the scene declarations first, then returns the slot of the requested
 * kind or null. On null a set does nothing and a get gives false or 0. SendEvent works apart from
 * the map, finding operations by name and argument kind.
 */
#include "engine/anim/Animator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

const char* KindName(AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Float:
        return "Float";
    case AnimatorParameterType::Int:
        return "Int";
    case AnimatorParameterType::Bool:
        return "Bool";
    case AnimatorParameterType::Trigger:
        return "Trigger";
    }
    return "?";
}

// The index of the alternative held picks the kind, so the table must keep the order of Argument's
// alternatives: a float has index 3 and gives Float.
ArgKind KindOf(const Argument& argument) {
    constexpr ArgKind kinds[] = {ArgKind::None,  ArgKind::Bool,   ArgKind::Int,
                                 ArgKind::Float, ArgKind::String, ArgKind::Object};
    return kinds[argument.index()];
}

} // namespace

void AnimatorParameter::Describe(Fields<AnimatorParameter>& f) {
    f.Field("name", &AnimatorParameter::name)
        .Field("type", &AnimatorParameter::type)
        .Field("defaultFloat", &AnimatorParameter::defaultFloat)
        .Field("defaultInt", &AnimatorParameter::defaultInt)
        .Field("defaultBool", &AnimatorParameter::defaultBool);
}

void Animator::Describe(Fields<Animator>& f) {
    f.Field("parameters", &Animator::parameters)
        .Operation("SetTrigger", &Animator::SetTrigger)
        .Operation("ResetTrigger", &Animator::ResetTrigger);
}

const bool parameterTypeRegistered = RegisterEnum<AnimatorParameterType>({"Float", "Int", "Bool", "Trigger"});
// Defined here so that any use of the class links this file, and with it the registration below.
Animator::~Animator() = default;
const bool animatorRegistered = RegisterComponent<Animator>("Animator");

void Animator::Awake() {
    Declare();
}

// Const because the getters need it too; the map and the flag are mutable. It runs once, from
// Awake or an earlier access, so a value set before Awake is not overwritten by its default, and
// defaults edited later have no effect.
void Animator::Declare() const {
    if (declared) return;
    declared = true;
    for (const AnimatorParameter& p : parameters) {
        Value v;
        v.type = p.type;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        // When a name is declared twice the first declaration wins, since try_emplace leaves an
        // existing entry alone.
        values.try_emplace(p.name, v);
    }
}

Animator::Value* Animator::Lookup(const std::string& name, AnimatorParameterType type, bool adding) const {
    Declare();
    auto it = values.find(name);
    // A name is made up on demand only when nothing is declared; with even one declaration, an
    // unknown name falls through to the warning.
    if (it == values.end() && parameters.empty()) {
        if (!adding) return nullptr; // not set yet: reads as the default
        Value v;
        v.type = type;
        it = values.emplace(name, v).first;
    }
    // With no declarations, SetBool("Open", true) makes a Bool slot, so a later SetFloat("Open",
    // 1) finds the wrong kind and changes nothing.
    if (it != values.end() && it->second.type == type) return &it->second;
    if (warned.insert(name).second) {
        const std::string where = "Animator on '" + GetGameObject().GetName() + "': ";
        if (it == values.end())
            Log::Warning(where + "parameter '" + name + "' does not exist");
        else
            Log::Warning(where + "parameter '" + name + "' is of type " + KindName(it->second.type) +
                         ", not " + KindName(type));
    }
    return nullptr;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (Value* v = Lookup(name, AnimatorParameterType::Bool, true)) v->b = value;
}

bool Animator::GetBool(const std::string& name) const {
    const Value* v = Lookup(name, AnimatorParameterType::Bool, false);
    return v && v->b;
}

void Animator::SetTrigger(const std::string& name) {
    if (Value* v = Lookup(name, AnimatorParameterType::Trigger, true)) {
        v->b = true;
        ++v->triggerCount;
    }
}

// Clears the flag but not the count: after two SetTrigger calls and one reset, GetTrigger is false
// and TriggerCount is still 2.
void Animator::ResetTrigger(const std::string& name) {
    if (Value* v = Lookup(name, AnimatorParameterType::Trigger, true)) v->b = false;
}

bool Animator::GetTrigger(const std::string& name) const {
    const Value* v = Lookup(name, AnimatorParameterType::Trigger, false);
    return v && v->b;
}

// Reads the map directly, so an unknown name or another kind gives 0 without using up that name's
// one warning.
int Animator::TriggerCount(const std::string& name) const {
    Declare();
    auto it = values.find(name);
    return it != values.end() && it->second.type == AnimatorParameterType::Trigger ? it->second.triggerCount
                                                                                   : 0;
}

void Animator::SetInteger(const std::string& name, int value) {
    if (Value* v = Lookup(name, AnimatorParameterType::Int, true)) v->i = value;
}

int Animator::GetInteger(const std::string& name) const {
    const Value* v = Lookup(name, AnimatorParameterType::Int, false);
    return v ? v->i : 0;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (Value* v = Lookup(name, AnimatorParameterType::Float, true)) v->f = value;
}

float Animator::GetFloat(const std::string& name) const {
    const Value* v = Lookup(name, AnimatorParameterType::Float, false);
    return v ? v->f : 0.0f;
}

bool Animator::HasParameter(const std::string& name) const {
    Declare();
    return values.contains(name);
}

bool Animator::SendEvent(const std::string& operation, const Argument& argument) {
    bool called = false;
    // A copy: an event may add or remove components.
    std::vector<Component*> targets;
    for (const auto& c : GetGameObject().Components())
        targets.push_back(c.get());
    for (Component* c : targets) {
        const Ref<Component> alive(c);
        if (!alive) continue;
        const OperationInfo* op = c->GetType().FindOperation(operation, KindOf(argument));
        if (!op) continue;
        // Set before the call, so an operation that throws still counts as found; GuardedCall logs
        // the error and the loop goes on.
        called = true;
        GuardedCall(c, "an animation event", [&] { op->invoke(c, argument); });
    }
    if (!called)
        Log::Warning("Animator on '" + GetGameObject().GetName() + "': no component has the event '" +
                     operation + "'");
    return called;
}

} // namespace engine
