// A trigger zone that scales the player's grounded walking by its own factor while they are inside,
// set again at every physics step of the contact and back to 1 when they leave.
#pragma once

#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace game {

class HorrorPlayerController;

class TimeSlowZone final : public engine::Behaviour {
public:
    float speedMultiplier = 0.5f; // 0.1..3, the player's factor inside

    static void Describe(engine::Fields<TimeSlowZone>& f);

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ApplySpeed(HorrorPlayerController* player);
    void ResetSpeed(HorrorPlayerController* player);
    void ReleaseCurrentPlayer();

    engine::Ref<HorrorPlayerController> currentPlayer;
};

} // namespace game
