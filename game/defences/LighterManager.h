// The player's lighter: lights and puts it out from its two controls, swaps those controls and the gun
// control, drives the lighter's animation and tells the temperature model whether it is lit.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/World.h"

namespace game {

class LighterManager final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> GunEnableButton;
    engine::Ref<engine::Animator> LighterAnimator;
    engine::Ref<engine::GameObject> LighterOnButton;
    engine::Ref<engine::GameObject> LighterOffButton;

    // Bound to the on and off controls; neither checks the current state.
    void TurnOnLighter();
    void TurnOffLighter();

    static void Describe(engine::Fields<LighterManager>& f);

protected:
    void Start() override;

private:
    // Controls, animation and the temperature model, for a lit or put-out lighter.
    void ApplyLit(bool lit);
};

} // namespace game
