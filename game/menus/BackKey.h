// Escape presses the Back button it sits on, as a click on it would, while the button is usable.
#pragma once

#include "engine/core/World.h"

namespace game {

class BackKey final : public engine::Behaviour {
public:
    static void Describe(engine::Fields<BackKey>& f);

protected:
    void Update() override;
};

} // namespace game
