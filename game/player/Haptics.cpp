/*
 * Play starts a routine that looks up the pattern, sets both motors, waits for its duration and
 * then resets the haptics, which ends the rumble. With no gamepad connected it finishes without
 * doing anything.
 */
#include "game/player/Haptics.h"

#include "engine/input/Input.h"

namespace game {

void Haptics::Play(HapticsType type) {
    StartRoutine(PlayHaptics(type));
}

std::optional<Haptics::Pattern> Haptics::PatternOf(HapticsType type) {
    switch (type) {
    case HapticsType::Low:
        return Pattern{0.2f, 0.3f, 0.05f};
    case HapticsType::Med:
        return Pattern{0.6f, 0.7f, 0.07f};
    case HapticsType::High:
        return Pattern{1.0f, 1.0f, 0.08f};
    }
    // Reached by a number outside the enumerators, which an enum class can still hold after a
    // cast.
    return std::nullopt;
}

engine::Routine Haptics::PlayHaptics(HapticsType type) {
    engine::Input& input = GetWorld().GetSystem<engine::Input>();
    engine::Gamepad* pad = input.GetGamepad();
    if (!pad) co_return;
    const std::optional<Pattern> pattern = PatternOf(type);
    if (!pattern) {
        // An unknown type also cuts short a rumble that is already running on the pad.
        pad->ResetHaptics();
        co_return;
    }
    pad->SetMotorSpeeds(pattern->lowMotor, pattern->highMotor);
    co_await engine::Wait(pattern->duration);
    // Whichever pad is current by now.
    if (engine::Gamepad* current = input.GetGamepad()) current->ResetHaptics();
}

void Haptics::Describe(engine::Fields<Haptics>& f) {
    f.Operation("Play", &Haptics::Play);
}

const bool registeredType = engine::RegisterEnum<Haptics::HapticsType>({"Low", "Med", "High"});
const bool registered = engine::RegisterComponent<Haptics>("Haptics");

} // namespace game
