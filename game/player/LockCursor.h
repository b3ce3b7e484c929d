// Confines the mouse cursor to the game window and keeps it visible, once at start.
#pragma once

#include "engine/core/World.h"

namespace game {

class LockCursor final : public engine::Behaviour {
public:
    static void Describe(engine::Fields<LockCursor>&) {}

protected:
    void Start() override;
};

} // namespace game
