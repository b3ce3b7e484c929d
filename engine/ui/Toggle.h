// A UI toggle: an on/off value that a click flips; onValueChanged is raised only when it changes.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle final : public Selectable {
public:
    // Read freely; write through SetIsOn or SetIsOnWithoutNotify.
    bool isOn = true;
    EventOf<bool> onValueChanged;

    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    void OnPointerClick(const PointerEvent& event) override;

    static void Describe(Fields<Toggle>& f);
};

} // namespace engine
