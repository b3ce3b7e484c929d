// Gamepad shortcuts: the d-pad's left, up and right and the east face button click four assigned UI
// buttons directly, in every input mode, when those buttons are usable.
#pragma once

#include "engine/core/World.h"
#include "engine/ui/Button.h"

namespace game {

class ControllerShock final : public engine::Behaviour {
public:
    // UI buttons
    engine::Ref<engine::Button> dpadLeftButton;
    engine::Ref<engine::Button> dpadUpButton;
    engine::Ref<engine::Button> dpadRightButton;
    engine::Ref<engine::Button> bButton; // the east face button

    static void Describe(engine::Fields<ControllerShock>& f);

protected:
    void Update() override;

private:
    // Raises the click without the UI's press visuals or selection.
    static void TryPress(const engine::Ref<engine::Button>& button);
};

} // namespace game
