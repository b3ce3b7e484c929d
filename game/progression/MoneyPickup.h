// Credits its money the moment its object is switched on (whatever switches it on), then by default
// removes itself.
#pragma once

#include "engine/core/World.h"

namespace game {

class MoneyPickup final : public engine::Behaviour {
public:
    static void Describe(engine::Fields<MoneyPickup>& f);

protected:
    void OnEnable() override;

private:
    // MoneyPickukp
    int amount = 10;
    bool destroyAfterPickup = true; // false: every switch-on credits again
};

} // namespace game
