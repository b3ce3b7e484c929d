/*
 * Flips and stores an on/off value. A click goes through SetIsOn, which stores the new value
 * before raising the event, so listeners that read isOn see it; setting the same value again stops
 * early and raises nothing.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Reflection.h"

namespace engine {

void Toggle::Describe(Fields<Toggle>& f) {
    f.Base<Selectable>()
        .Field("isOn", &Toggle::isOn)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Operation("SetIsOn", &Toggle::SetIsOn);
}

const bool toggleRegistered = RegisterComponent<Toggle>("Toggle");

void Toggle::SetIsOn(bool value) {
    if (value == isOn) return;
    isOn = value;
    onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn = value;
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) SetIsOn(!isOn);
}

} // namespace engine
