// Plays one of three short gamepad rumble patterns on the current pad (bound to controls or animation
// events in scene data).
#pragma once

#include "engine/core/World.h"

#include <optional>

namespace game {

class Haptics final : public engine::Behaviour {
public:
    enum class HapticsType { Low = 0, Med = 1, High = 2 };

    struct Pattern {
        float lowMotor = 0;  // 0..1
        float highMotor = 0; // 0..1
        float duration = 0;  // s, scaled
    };

    void Play(HapticsType type);

    // Rules
    // The pattern of a type; none for a value outside the three.
    static std::optional<Pattern> PatternOf(HapticsType type);

    static void Describe(engine::Fields<Haptics>& f);

private:
    engine::Routine PlayHaptics(HapticsType type);
};

} // namespace game
