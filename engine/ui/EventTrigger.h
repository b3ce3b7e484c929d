// Binds pointer events on its object to events in scene data: "pointer down -> call X, pointer up -> call
// Y" for hold controls, without a component of their own.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

class EventTrigger final : public Component {
public:
    Event onPointerDown;
    Event onPointerUp;
    Event onPointerClick;
    Event onPointerExit;

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;
    void OnPointerExit(const PointerEvent& event) override;

    static void Describe(Fields<EventTrigger>& f);
};

} // namespace engine
