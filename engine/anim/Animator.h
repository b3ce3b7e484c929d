// An animation controller's parameters (bool, trigger, int, float) as game code drives them. Headless
// there are no state machines or poses: the values are the state, and tests read them.
//
// Parameters are declared in scene data ("parameters": [{"name": "Open", "type": "Bool"}, ...]). With
// declarations, a set or get of an unknown name (or of the wrong kind) logs one warning per name and is
// ignored. An animator with no declarations accepts any name, taking its kind from the first set.
// A trigger stays set until ResetTrigger, since no transition consumes it here.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

// A parameter as scene data declares it.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;

    static void Describe(Fields<AnimatorParameter>& f);
};

class Animator final : public Component {
public:
    std::vector<AnimatorParameter> parameters;

    // Parameters
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool GetTrigger(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // How many times SetTrigger was called with this name (tests read it).
    int TriggerCount(const std::string& name) const;

    // Animation events: calls the operation of that name on every component of this object that has
    // one, like an event key in a clip. False (with a warning) when no component has it.
    bool SendEvent(const std::string& operation, const Argument& argument = {});

    ~Animator() override;
    static void Describe(Fields<Animator>& f);

protected:
    void Awake() override;

private:
    struct Value {
        AnimatorParameterType type = AnimatorParameterType::Float;
        float f = 0;
        int i = 0;
        bool b = false;
        int triggerCount = 0;
    };

    // The parameter's slot when it exists with that kind (warning once per name otherwise). With nothing
    // declared, `adding` makes the slot on first set.
    Value* Lookup(const std::string& name, AnimatorParameterType type, bool adding) const;
    // Values start from the declarations, on first use.
    void Declare() const;

    mutable std::map<std::string, Value, std::less<>> values;
    mutable std::set<std::string, std::less<>> warned;
    mutable bool declared = false;
};

} // namespace engine
