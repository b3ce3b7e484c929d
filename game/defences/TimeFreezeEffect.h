// The player's time-stop power: eases the global time scale down to 0, holds it frozen for a few real
// seconds with every other sound paused, flickers three times and eases time back to normal.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"

namespace game {

class TimeFreezeEffect final : public engine::Behaviour {
public:
    static constexpr int FlickerCount = 3;
    static constexpr float FrozenScale = 0.01f;   // the freeze ease snaps to 0 from here
    static constexpr float RestoredScale = 0.99f; // the restore ease snaps to 1 from here
    static constexpr float StartDelay = 0.1f;     // real s between activation and the freeze ease

    // Time Stop Settings
    float timeStopDuration = 5;    // real s frozen before the flickers
    float freezeLerpSpeed = 1.2f;  // per real second, ease towards 0
    float restoreLerpSpeed = 0.8f; // per real second, ease back towards 1
    float flashDuration = 0.15f;   // real s, each half of a flicker
    // Visual Effects
    engine::Ref<engine::GameObject> invertEffect;
    // Audio
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::AudioClip> activationSound;
    engine::Ref<engine::AudioClip> frozenLoopSound;
    engine::Ref<engine::AudioClip> resumeSound;

    // Bound to the power's control: starts a run when none is going.
    void ActivateTimeStop();
    bool IsRunning() const { return isRunning; }
    // Makes `button` unusable for `seconds` of scaled time.
    void DisableButtonForSeconds(engine::Ref<engine::Button> button, float seconds);

    static void Describe(engine::Fields<TimeFreezeEffect>& f);

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine TimeStopSequence();
    engine::Routine ButtonCooldownRoutine(engine::Ref<engine::Button> button, float seconds);
    // One eased step of the time scale towards `target`, at `speed` per real second.
    void EaseTimeScale(float target, float speed);
    void PlayOnOwnSource(const engine::Ref<engine::AudioClip>& clip);
    void SetAudioPaused(bool paused);
    // Hands time and sound back to the rest of the game.
    void ReleaseTime();

    engine::Ref<engine::AudioSource> frozenLoopSource;
    bool isRunning = false;
};

} // namespace game
