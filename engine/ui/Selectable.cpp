#include "engine/ui/Selectable.h"

#include "engine/core/Reflection.h"

namespace engine {

void Selectable::Describe(Fields<Selectable>& f) {
    f.Field("interactable", &Selectable::interactable)
        .Field("normalColor", &Selectable::normalColor)
        .Field("highlightedColor", &Selectable::highlightedColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor);
}

Color Selectable::TintFor(PointerOver over) const {
    if (!IsInteractable()) return disabledColor;
    switch (over) {
    case PointerOver::Pressed:
        return pressedColor;
    case PointerOver::Hovered:
        return highlightedColor;
    case PointerOver::None:
        break;
    }
    return normalColor;
}

const bool selectableRegistered = RegisterComponent<Selectable>("Selectable");

} // namespace engine
