#include "game/player/ControllerShock.h"

#include "engine/input/Input.h"

namespace game {

using engine::GamepadButton;

void ControllerShock::Update() {
    engine::Input& input = GetWorld().GetSystem<engine::Input>();
    // The pad belongs to the open menu; the shortcuts' HUD buttons lie under it.
    if (input.IsHeldByMenu()) return;
    const engine::Gamepad* pad = input.GetGamepad();
    if (!pad) return;
    if (pad->WasPressedThisFrame(GamepadButton::DpadLeft)) TryPress(dpadLeftButton);
    if (pad->WasPressedThisFrame(GamepadButton::DpadUp)) TryPress(dpadUpButton);
    if (pad->WasPressedThisFrame(GamepadButton::DpadRight)) TryPress(dpadRightButton);
    if (pad->WasPressedThisFrame(GamepadButton::East)) TryPress(bButton);
}

// The click is raised directly, so the usability tests have to be made here: a button that is
// unassigned, hidden through a parent, not interactable or disabled is skipped.
void ControllerShock::TryPress(const engine::Ref<engine::Button>& button) {
    // The button's own flag, not what enclosing UI groups make of it.
    if (!button || !button->GetGameObject().IsActiveInHierarchy() || !button->interactable ||
        !button->IsEnabled())
        return;
    button->onClick.Invoke();
}

void ControllerShock::Describe(engine::Fields<ControllerShock>& f) {
    f.Field("dpadLeftButton", &ControllerShock::dpadLeftButton)
        .Field("dpadUpButton", &ControllerShock::dpadUpButton)
        .Field("dpadRightButton", &ControllerShock::dpadRightButton)
        .Field("bButton", &ControllerShock::bButton);
}

const bool registered = engine::RegisterComponent<ControllerShock>("ControllerShock");

} // namespace game
