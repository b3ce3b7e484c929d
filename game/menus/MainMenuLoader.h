// Loads the living room as its scene starts.
#pragma once

#include "engine/core/World.h"

namespace game {

class MainMenuLoader final : public engine::Behaviour {
protected:
    void Start() override;
};

} // namespace game
