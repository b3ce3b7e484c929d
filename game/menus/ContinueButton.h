// The plain continue button: back to the office.
#pragma once

#include "engine/core/World.h"

namespace game {

class ContinueButton final : public engine::Behaviour {
public:
    void ContinueGame();

    static void Describe(engine::Fields<ContinueButton>& f);
};

} // namespace game
