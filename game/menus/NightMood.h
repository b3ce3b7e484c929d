// One entry of the night colour list: the split-toning highlight colour of the night at its index.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

#include <string>

namespace game {

struct NightMood {
    std::string label = "Night 1"; // the designer's name; no code reads it
    engine::Color highlightColour{1, 1, 1, 1};

    static void Describe(engine::Fields<NightMood>& f) {
        f.Field("label", &NightMood::label).Field("highlightColour", &NightMood::highlightColour);
    }
};

} // namespace game
