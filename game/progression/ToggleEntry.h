// One named flag as "toggles.json" stores it.
#pragma once

#include "engine/core/Reflection.h"

#include <string>

namespace game {

struct ToggleEntry {
    std::string id;
    bool value = false;

    static void Describe(engine::Fields<ToggleEntry>& f);
};

} // namespace game
