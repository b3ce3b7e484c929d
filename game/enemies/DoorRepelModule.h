// Sends an enemy away from a shut door; for now only the flag that the night clocks save.
#pragma once

#include "engine/core/World.h"

namespace game {

class DoorRepelModule final : public engine::Behaviour {
public:
    // State, not a setting: true while the enemy is away after a door reached it.
    bool wasRepelledBeforeSave = false;

    static void Describe(engine::Fields<DoorRepelModule>& f);
};

} // namespace game
