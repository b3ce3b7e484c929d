/*
 * Exposes onClick as a data field and Press as an operation; a pointer click also goes through
 * Press, so both share the interactable check.
 */
#include "engine/ui/Button.h"

#include "engine/core/Reflection.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

void Button::Describe(Fields<Button>& f) {
    f.Base<Selectable>().Field("onClick", &Button::onClick).Operation("Press", &Button::Press);
}

const bool buttonRegistered = RegisterComponent<Button>("Button");

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(const PointerEvent&) {
    Press();
}

} // namespace engine
