#include "game/defences/CameraFlash.h"

#include "engine/input/Input.h"

namespace game {

bool CameraFlash::flashTriggered = false;

void CameraFlash::Update() {
    engine::Input& input = GetWorld().GetSystem<engine::Input>();
    if (input.IsHeldByMenu()) return; // Space belongs to the open menu
    engine::Keyboard* keyboard = input.GetKeyboard();
    if (keyboard && keyboard->WasPressedThisFrame(engine::Key::Space) && canFlash)
        StartRoutine(FlashRoutine());
}

void CameraFlash::FlashButton() {
    // Tested before both routines, so a refused press gives no rumble either.
    if (!canFlash) return;
    StartRoutine(FlashRoutine());
    StartRoutine(LargeRumble());
}

void CameraFlash::SetLight(bool on) {
    if (flashLight) flashLight->GetGameObject().SetActive(on);
}

// With the default times the light goes off after 1 s and canFlash returns 3 s later, so flashes
// start at least 4 s apart.
engine::Routine CameraFlash::FlashRoutine() {
    // Everything up to the first wait runs inside StartRoutine, so a second request this frame is refused.
    canFlash = false;
    SetLight(true);
    flashTriggered = true;
    if (audioSource && flashSound) audioSource->PlayOneShot(flashSound);
    co_await engine::Wait(flashDuration);
    SetLight(false);
    flashTriggered = false;
    co_await engine::Wait(cooldown);
    canFlash = true;
}

engine::Routine CameraFlash::LargeRumble() {
    auto& input = GetWorld().GetSystem<engine::Input>();
    for (const float speed : {1.0f, 0.8f, 0.5f, 0.2f}) {
        // Fetched anew at each step, since the pad may change or vanish during a wait. The four
        // steps last 0.4 s together.
        engine::Gamepad* pad = input.GetGamepad();
        if (!pad) co_return;
        pad->SetMotorSpeeds(speed, speed);
        co_await engine::Wait(0.1f);
    }
    if (engine::Gamepad* pad = input.GetGamepad()) pad->ResetHaptics();
}

void CameraFlash::Describe(engine::Fields<CameraFlash>& f) {
    f.Field("flashLight", &CameraFlash::flashLight)
        .Field("flashDuration", &CameraFlash::flashDuration)
        .Field("cooldown", &CameraFlash::cooldown)
        .Field("audioSource", &CameraFlash::audioSource)
        .Field("flashSound", &CameraFlash::flashSound)
        .Operation("FlashButton", &CameraFlash::FlashButton);
}

namespace {
const bool registered = engine::RegisterComponent<CameraFlash>("CameraFlash");
}

} // namespace game
