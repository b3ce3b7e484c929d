// Clears the bought upgrades and unlocks the moment its object is switched on; the balance stays.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/World.h"

namespace game {

class ClearUpgradesButton final : public engine::Behaviour {
public:
    static void Describe(engine::Fields<ClearUpgradesButton>& f);

protected:
    void OnEnable() override;

private:
    // Clear
    engine::Event onCleared;
    bool disableAfterClear = true; // switches its own object off after clearing
};

} // namespace game
