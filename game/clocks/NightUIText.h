// The text that the night display shows during one night.
#pragma once

#include "engine/core/Reflection.h"

#include <string>

namespace game {

struct NightUIText {
    int nightIndex = 0; // 0 is the first night
    std::string displayText;

    static void Describe(engine::Fields<NightUIText>& f) {
        f.Field("nightIndex", &NightUIText::nightIndex).Field("displayText", &NightUIText::displayText);
    }
};

} // namespace game
