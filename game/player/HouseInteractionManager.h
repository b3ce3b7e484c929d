// A placeholder that house scenes carry; it does nothing yet.
#pragma once

#include "engine/core/World.h"

namespace game {

class HouseInteractionManager final : public engine::Behaviour {
public:
    static void Describe(engine::Fields<HouseInteractionManager>&) {}
};

} // namespace game
