// Loads the trial scene as its scene starts.
#pragma once

#include "engine/core/World.h"

namespace game {

class SceneTrial final : public engine::Behaviour {
protected:
    void Start() override;
};

} // namespace game
