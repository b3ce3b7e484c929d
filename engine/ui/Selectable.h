// The base of the UI controls the player can use (buttons, sliders, toggles): the usable flag.
#pragma once

#include "engine/core/Component.h"

namespace engine {

template <class T>
class Fields;

class Selectable : public Component {
public:
    bool interactable = true;

    // Usable: the flag is on and the control is active and enabled.
    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }

    static void Describe(Fields<Selectable>& f);
};

} // namespace engine
