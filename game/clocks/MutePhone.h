// The ringing phone that opens a night: every other sound is paused and the picture drained of colour
// until the phone's button mutes it, which brings the sound back and blends the colour back in.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/render/Volume.h"

namespace game {

class MutePhone final : public engine::Behaviour {
public:
    // Phone
    engine::Ref<engine::AudioSource> phoneAudio;
    engine::Ref<engine::GameObject> ButtonPhone;
    // Sounds: plays when the phone is muted / hung up
    engine::Ref<engine::AudioClip> muteSound;
    // Post processing: the volume holding the colour-adjustment override; empty = the first in the scene
    engine::Ref<engine::Volume> postProcessVolume;
    float colourBlendDuration = 1; // s to blend back to full colour on mute

    void Mute();
    bool IsMuted() const { return _muted; }

    static constexpr float Drained = -100; // saturation with no colour left

    static void Describe(engine::Fields<MutePhone>& f);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine BlendSaturation(float from, float to, float duration);
    void SetListenerPaused(bool paused);

    bool _muted = false;
    engine::Ref<engine::ColorAdjustments> _colourAdjustments;
    engine::RoutineHandle _colourBlend;
};

} // namespace game
