/*
 * Joins event system components to the world's UiSystem, which keeps their list and does the ray
 * casts. Awake adds this component to that list and OnDestroy takes it out, so Current can ask the
 * UI service instead of searching the scene.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void EventSystem::Describe(Fields<EventSystem>&) {}

const bool eventSystemRegistered = RegisterComponent<EventSystem>("EventSystem");

EventSystem* EventSystem::Current(World& world) {
    const UiSystem* ui = world.FindSystem<UiSystem>();
    return ui ? ui->CurrentEventSystem() : nullptr;
}

void EventSystem::Awake() {
    GetWorld().GetSystem<Input>();
    GetWorld().GetSystem<UiSystem>().AddEventSystem(*this);
}

void EventSystem::OnDestroy() {
    // Looked up with a null check, since the UI service may be absent by now.
    if (UiSystem* ui = GetWorld().FindSystem<UiSystem>()) ui->RemoveEventSystem(*this);
}

std::vector<RaycastResult> EventSystem::RaycastAll(const PointerEvent& event) const {
    return RaycastAll(event.position, nullptr);
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint, const PointerRay* worldRay) const {
    return GetWorld().GetSystem<UiSystem>().RaycastAll(screenPoint, worldRay);
}

} // namespace engine
