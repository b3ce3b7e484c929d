// The root record of "toggles.json": every flag of the store, in the store's order.
#pragma once

#include "game/progression/ToggleEntry.h"

#include <vector>

namespace game {

struct ToggleData {
    std::vector<ToggleEntry> toggles;

    static void Describe(engine::Fields<ToggleData>& f);
};

} // namespace game
