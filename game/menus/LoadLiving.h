// Loads the office as its scene starts.
#pragma once

#include "engine/core/World.h"

namespace game {

class LoadLiving final : public engine::Behaviour {
protected:
    void Start() override;
};

} // namespace game
