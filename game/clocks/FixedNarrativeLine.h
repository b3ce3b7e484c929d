// A named line of narrative text that buttons and scripts can have the night clock type out.
#pragma once

#include "engine/core/Reflection.h"

#include <string>

namespace game {

struct FixedNarrativeLine {
    std::string lineName = "line_name"; // the name ShowLine looks for
    std::string text;
    float overrideSpeed = 0; // s per character; 0 = use the clock's default speed

    static void Describe(engine::Fields<FixedNarrativeLine>& f) {
        f.Field("lineName", &FixedNarrativeLine::lineName)
            .Field("text", &FixedNarrativeLine::text)
            .Field("overrideSpeed", &FixedNarrativeLine::overrideSpeed);
    }
};

} // namespace game
