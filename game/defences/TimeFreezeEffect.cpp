/*
 * Stops and restarts time for the whole world from one routine, TimeStopSequence, with isRunning
 * keeping a second run from starting. Its waits and easing steps use real time, because scaled
 * time stands still at scale 0. The time scale and the listener's pause are shared with the rest
 * of the game, so disabling or destroying this component resets both through ReleaseTime. The
 * button cooldown is independent and counts scaled time, so a time stop lengthens it.
 */
#include "game/defences/TimeFreezeEffect.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace game {

void TimeFreezeEffect::ActivateTimeStop() {
    if (isRunning) return;
    StartRoutine(TimeStopSequence());
}

void TimeFreezeEffect::DisableButtonForSeconds(engine::Ref<engine::Button> button, float seconds) {
    if (!button) {
        engine::Log::Warning("TimeFreezeEffect on '" + GetGameObject().GetName() +
                             "': DisableButtonForSeconds has no button; nothing disabled");
        return;
    }
    StartRoutine(ButtonCooldownRoutine(button, seconds));
}

void TimeFreezeEffect::OnDisable() {
    ReleaseTime();
}

void TimeFreezeEffect::OnDestroy() {
    ReleaseTime();
    // The loop ignores the global pause; with its sequence gone nothing else would ever stop it.
    if (frozenLoopSource) {
        frozenLoopSource->Stop();
        GetWorld().Destroy(*frozenLoopSource);
    }
}

// Normal means a fixed scale of 1 and unpaused sound, not values remembered from before the run.
void TimeFreezeEffect::ReleaseTime() {
    GetWorld().SetTimeScale(1);
    SetAudioPaused(false);
}

void TimeFreezeEffect::SetAudioPaused(bool paused) {
    GetWorld().GetSystem<engine::Audio>().SetListenerPaused(paused);
}

void TimeFreezeEffect::PlayOnOwnSource(const engine::Ref<engine::AudioClip>& clip) {
    if (!audioSource || !clip) return;
    // The activation sound starts just before the listener is paused and has to play on through
    // the pause.
    audioSource->ignoreListenerPause = true; // stays marked afterwards
    audioSource->PlayOneShot(clip);
}

// Covers a share of the remaining distance: at speed 1.2 a 0.1 s frame gives a factor of 0.12,
// taking scale 1 to 0.88. Capping the factor at 1 makes a very long frame land on the target
// instead of passing it.
void TimeFreezeEffect::EaseTimeScale(float target, float speed) {
    const float scale = GetWorld().GetTimeScale(); // afresh: another writer may have changed it
    const float factor = std::clamp(Time().unscaledDeltaTime * speed, 0.0f, 1.0f);
    GetWorld().SetTimeScale(scale + (target - scale) * factor);
}

engine::Routine TimeFreezeEffect::TimeStopSequence() {
    engine::World& world = GetWorld();
    // Everything up to the first wait runs inside ActivateTimeStop.
    isRunning = true;
    if (invertEffect) invertEffect->SetActive(true);
    PlayOnOwnSource(activationSound);
    SetAudioPaused(true);
    co_await engine::WaitRealtime(StartDelay);

    // Steps shrink as the scale nears 0, so the threshold is what ends the loop. At the default
    // speed this takes about ln(100) / 1.2 = 3.8 real seconds, on top of timeStopDuration.
    while (world.GetTimeScale() > FrozenScale) {
        EaseTimeScale(0, freezeLerpSpeed);
        co_await engine::NextFrame();
    }
    world.SetTimeScale(0);

    if (frozenLoopSound) {
        engine::AudioSource& loop = GetGameObject().AddComponent<engine::AudioSource>();
        // Not on awake: switching this object back on must not restart a loop that the run has left.
        loop.playOnAwake = false;
        loop.clip = frozenLoopSound;
        loop.loop = true;
        loop.ignoreListenerPause = true;
        loop.Play();
        // Kept so that OnDestroy can stop the loop if the run never reaches its own clean-up.
        frozenLoopSource = &loop;
    }
    co_await engine::WaitRealtime(timeStopDuration);

    // Time really runs during each flash: by default three flashes of 0.15 s let 0.45 s of game
    // time pass within 0.9 real seconds. Every flicker ends frozen again.
    for (int flicker = 0; flicker < FlickerCount; ++flicker) {
        world.SetTimeScale(1);
        co_await engine::WaitRealtime(flashDuration);
        world.SetTimeScale(0);
        co_await engine::WaitRealtime(flashDuration);
    }

    // Empty when no loop sound is assigned, or when the source was destroyed during the waits.
    if (frozenLoopSource) {
        frozenLoopSource->Stop();
        world.Destroy(*frozenLoopSource);
        frozenLoopSource.Reset();
    }
    if (invertEffect) invertEffect->SetActive(false);
    SetAudioPaused(false);
    PlayOnOwnSource(resumeSound);
    // Another writer may have moved the scale during the last wait; the restore has to start from
    // 0.
    world.SetTimeScale(0);

    while (world.GetTimeScale() < RestoredScale) {
        EaseTimeScale(1, restoreLerpSpeed);
        co_await engine::NextFrame();
    }
    world.SetTimeScale(1);
    // Cleared last, so a new activation is refused during the restore ease as well.
    isRunning = false;
}

engine::Routine TimeFreezeEffect::ButtonCooldownRoutine(engine::Ref<engine::Button> button, float seconds) {
    // No check is needed here: the caller has tested the button, and this line runs before the
    // first wait. Afterwards it may be gone, hence the test below.
    button->interactable = false;
    co_await engine::Wait(seconds);
    if (button) button->interactable = true;
}

void TimeFreezeEffect::Describe(engine::Fields<TimeFreezeEffect>& f) {
    f.Field("timeStopDuration", &TimeFreezeEffect::timeStopDuration)
        .Field("freezeLerpSpeed", &TimeFreezeEffect::freezeLerpSpeed)
        .Field("restoreLerpSpeed", &TimeFreezeEffect::restoreLerpSpeed)
        .Field("flashDuration", &TimeFreezeEffect::flashDuration)
        .Field("invertEffect", &TimeFreezeEffect::invertEffect)
        .Field("audioSource", &TimeFreezeEffect::audioSource)
        .Field("activationSound", &TimeFreezeEffect::activationSound)
        .Field("frozenLoopSound", &TimeFreezeEffect::frozenLoopSound)
        .Field("resumeSound", &TimeFreezeEffect::resumeSound)
        .Operation("ActivateTimeStop", &TimeFreezeEffect::ActivateTimeStop);
}

namespace {
const bool registered = engine::RegisterComponent<TimeFreezeEffect>("TimeFreezeEffect");
}

} // namespace game
