// Takes the button on its own object out of use for a while when asked (bound in scene data).
#pragma once

#include "engine/core/World.h"
#include "engine/ui/Button.h"

namespace game {

class ButtonCooldown final : public engine::Behaviour {
public:
    // The real wait is 25 s; the operation keeps the name the scene data binds.
    static constexpr float CooldownSeconds = 25; // s, scaled

    // Each call runs a cool-down of its own; earlier ones keep running.
    void DisableForFiveSeconds();

    static void Describe(engine::Fields<ButtonCooldown>& f);

protected:
    void Awake() override;

private:
    engine::Routine Cooldown();

    engine::Ref<engine::Button> button;
};

} // namespace game
