// A UI button: a pointer click on it (or on a child of it) raises onClick while it is usable.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button final : public Selectable {
public:
    Event onClick;

    // What a click does: raises onClick when usable.
    void Press();
    void OnPointerClick(const PointerEvent& event) override;

    static void Describe(Fields<Button>& f);
};

} // namespace engine
