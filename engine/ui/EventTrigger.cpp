/*
 * Forwards the four pointer calls its object receives to the matching data-bound events, one
 * Invoke per call. The PointerEvent itself is not passed on, so listeners do not learn the
 * position or the pointer id from it.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/core/Reflection.h"

namespace engine {

void EventTrigger::Describe(Fields<EventTrigger>& f) {
    f.Field("onPointerDown", &EventTrigger::onPointerDown)
        .Field("onPointerUp", &EventTrigger::onPointerUp)
        .Field("onPointerClick", &EventTrigger::onPointerClick)
        .Field("onPointerExit", &EventTrigger::onPointerExit);
}

const bool eventTriggerRegistered = RegisterComponent<EventTrigger>("EventTrigger");

void EventTrigger::OnPointerDown(const PointerEvent&) {
    onPointerDown.Invoke();
}
void EventTrigger::OnPointerUp(const PointerEvent&) {
    onPointerUp.Invoke();
}
void EventTrigger::OnPointerClick(const PointerEvent&) {
    onPointerClick.Invoke();
}
void EventTrigger::OnPointerExit(const PointerEvent&) {
    onPointerExit.Invoke();
}

} // namespace engine
