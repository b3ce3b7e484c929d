// Sets the game speed (the global time scale) as its scene starts.
#pragma once

#include "engine/core/World.h"

namespace game {

class Fast final : public engine::Behaviour {
public:
    int GameSpeed = 0; // 0 stops the game, 1 is normal, 2 doubles it; below 0 counts as 0

    static void Describe(engine::Fields<Fast>& f);

protected:
    void Start() override;
};

} // namespace game
