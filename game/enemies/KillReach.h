// Whether a body stands inside or against something that kills (a kill volume or wall, an enemy's
// jumpscare trigger). The night clocks ask it when a save puts the player back: the player is saved where
// they died, and if what killed them is back in the same place the first frame would kill again, every
// reload, for good.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include <string_view>

namespace game {

// The body's capsule (its character controller's, else 0.5 m by 2 m) against trigger colliders that
// carry a DefKill or a Kill, and against solid colliders that carry a KillNonTrigger or a DefKill that
// kills on a collision. A solid one counts when the capsule touches it: a mover stops at its skin, so the
// place where it died bumping the wall never overlaps the wall itself.
bool IsInsideSomethingThatKills(const engine::Transform& body);

// A save has just put the player back: when that place is inside something that kills, the player goes
// to `startingPlace` instead, with an info line from `owner`.
void LeaveSomethingThatKills(engine::Transform& player, engine::Vec3 startingPlace, std::string_view owner);

} // namespace game
