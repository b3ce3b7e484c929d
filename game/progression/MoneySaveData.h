// The stored form of the collected-money record: ids and their collection times, paired by position.
#pragma once

#include "engine/core/Reflection.h"

#include <string>
#include <vector>

namespace game {

struct MoneySaveData {
    std::vector<std::string> ids;
    std::vector<float> times; // s of real time since the run started, one per id

    static void Describe(engine::Fields<MoneySaveData>& f);
};

} // namespace game
