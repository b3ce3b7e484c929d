// The player's camera flash: a light switched on for a moment with a sound, and a shared flag that tells
// flash-reactive enemies the flash is lit. Fires from the space bar or from the bound FlashButton.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"

namespace game {

class CameraFlash final : public engine::Behaviour {
public:
    engine::Ref<engine::Light> flashLight;
    float flashDuration = 1; // s the light stays on and the flag stays set
    float cooldown = 3;      // s after the light goes off before the next flash
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::AudioClip> flashSound;

    // True while a flash is lit; shared by every instance and kept across scene loads.
    static bool flashTriggered;

    // Bound from the scene (UI controls, the player's onFlash): flashes with a gamepad rumble.
    void FlashButton();
    bool CanFlash() const { return canFlash; }

    static void Describe(engine::Fields<CameraFlash>& f);

protected:
    void Update() override;

private:
    // Sets the flash up at once (light, flag, sound) and hands back the timed rest.
    engine::Routine FlashRoutine();
    engine::Routine LargeRumble();
    void SetLight(bool on);

    bool canFlash = true;
};

} // namespace game
