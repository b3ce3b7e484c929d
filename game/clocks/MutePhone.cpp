/*
 * Start drains the colour, sets the phone ringing and pauses the audio listener; Mute undoes this
 * once, easing the colour back through a routine. The pause is held by the world's audio system
 * and the saturation by the volume's profile, not by this component, so OnDestroy has to reset
 * both.
 */
#include "game/clocks/MutePhone.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace game {

void MutePhone::Start() {
    if (ButtonPhone) ButtonPhone->SetActive(true);
    if (!postProcessVolume) postProcessVolume = engine::Volume::FirstActive(GetWorld());

    engine::ColorAdjustments* adjustments = nullptr;
    if (postProcessVolume)
        if (engine::VolumeProfile* profile = postProcessVolume->GetProfile())
            adjustments = profile->TryGet<engine::ColorAdjustments>();
    if (adjustments) {
        _colourAdjustments = adjustments;
        adjustments->saturation.Override(Drained);
    } else {
        engine::Log::Warning("[MutePhone] No colour-adjustment override found on the volume's profile.");
    }

    if (phoneAudio) {
        // The phone is exempted before the listener is paused below, so the ring is not cut off.
        phoneAudio->ignoreListenerPause = true;
        if (!phoneAudio->IsPlaying()) phoneAudio->Play();
    }
    SetListenerPaused(true);
}

void MutePhone::Mute() {
    // Further presses do nothing, or they would replay the mute sound and start the blend again
    // from drained.
    if (_muted) return;
    _muted = true;
    if (phoneAudio) {
        // Stop first: stopping also silences one-shots, and the mute sound must be heard.
        phoneAudio->Stop();
        if (muteSound) phoneAudio->PlayOneShot(muteSound);
        phoneAudio->ignoreListenerPause = false;
    }
    SetListenerPaused(false);
    if (_colourAdjustments) {
        if (_colourBlend) StopRoutine(_colourBlend);
        _colourBlend = StartRoutine(BlendSaturation(Drained, 0, colourBlendDuration));
    }
    engine::Log::Info("[MutePhone] Phone muted \u2014 all audio restored.");
}

// A duration of zero or less skips the loop, and the last line sets the target at once.
engine::Routine MutePhone::BlendSaturation(float from, float to, float duration) {
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += Time().deltaTime;
        const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
        // Eases in and out: a quarter of the way, t = 0.25 gives s = 0.15625, so a blend from -100
        // to 0 stands at -84.375.
        const float s = t * t * (3 - 2 * t);
        if (_colourAdjustments) _colourAdjustments->saturation.value = from + s * (to - from);
        co_await engine::NextFrame();
    }
    if (_colourAdjustments) _colourAdjustments->saturation.value = to;
}

// Covers a phone that is destroyed while still ringing or in the middle of the blend.
void MutePhone::OnDestroy() {
    SetListenerPaused(false);
    if (_colourAdjustments) _colourAdjustments->saturation.value = 0;
}

void MutePhone::SetListenerPaused(bool paused) {
    GetWorld().GetSystem<engine::Audio>().SetListenerPaused(paused);
}

void MutePhone::Describe(engine::Fields<MutePhone>& f) {
    f.Field("phoneAudio", &MutePhone::phoneAudio)
        .Field("ButtonPhone", &MutePhone::ButtonPhone)
        .Field("muteSound", &MutePhone::muteSound)
        .Field("postProcessVolume", &MutePhone::postProcessVolume)
        .Field("colourBlendDuration", &MutePhone::colourBlendDuration)
        .Operation("Mute", &MutePhone::Mute);
}

namespace {
const bool registered = engine::RegisterComponent<MutePhone>("MutePhone");
}

} // namespace game
