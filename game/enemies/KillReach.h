// Whether a body stands inside something that kills on touch (a kill volume, an enemy's jumpscare
// trigger). The night clocks ask it when a save puts the player back: the player is saved where they
// died, and if what killed them is back in the same place the first frame would kill again, every
// reload, for good.
#pragma once

#include "engine/core/Transform.h"

namespace game {

// The body's capsule (its character controller's, else 0.5 m by 2 m) against trigger colliders that
// carry a DefKill or a Kill.
bool IsInsideSomethingThatKills(const engine::Transform& body);

} // namespace game
