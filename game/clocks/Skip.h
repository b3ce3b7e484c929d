// The skip button of the older clock's night: jumps the clock to 12:30 AM and silences the call.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "game/clocks/GrellTimer.h"

namespace game {

class Skip final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> SkipButton;
    engine::Ref<GrellTimer> timer;
    engine::Ref<engine::AudioSource> Call;

    void SkipStart();

    static void Describe(engine::Fields<Skip>& f);
};

} // namespace game
