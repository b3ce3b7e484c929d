// UI buttons that are usable only while a night is unlocked.
#pragma once

#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"

#include <vector>

namespace game {

struct NightButtonGroup {
    int nightIndex = 0;
    std::vector<engine::Ref<engine::Button>> buttons;

    static void Describe(engine::Fields<NightButtonGroup>& f) {
        f.Field("nightIndex", &NightButtonGroup::nightIndex).Field("buttons", &NightButtonGroup::buttons);
    }
};

} // namespace game
