// Passes straight on to the main menu as its scene starts (the start-up scene holds one).
#pragma once

#include "engine/core/World.h"

namespace game {

class AutoSceneloader final : public engine::Behaviour {
protected:
    void Start() override;
};

} // namespace game
