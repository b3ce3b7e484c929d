// The base of the UI controls the player can use (buttons, sliders, toggles): the usable flag.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

template <class T>
class Fields;

class Selectable : public Component {
public:
    bool interactable = true;
    // Tints multiplied into the control's own graphic, by what the pointer does over it. Above 1 a tint
    // brightens, so that a dark plate lights up under the pointer; each state differs from the one
    // before it by far more than the eye needs to see it.
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{2, 2, 2, 1};
    Color pressedColor{0.6f, 0.6f, 0.6f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    Color TintFor(PointerOver over) const;

    // Usable: the flag is on and the control is active and enabled.
    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }

    static void Describe(Fields<Selectable>& f);
};

} // namespace engine
