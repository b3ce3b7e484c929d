// Marks a world button whose press glides the player's camera to a viewpoint, holds it there and glides
// it back, while the player's look and movement are locked.
#pragma once

#include "engine/core/World.h"

namespace game {

class HorrorPlayerController;

class ButtonCameraFocus final : public engine::Behaviour {
public:
    engine::Ref<HorrorPlayerController> player;  // whose camera pans when this button's click fires
    engine::Ref<engine::Transform> cameraTarget; // the viewpoint: its world position and rotation
    float panDuration = 0.5f;                    // s, each way
    float holdTime = 1;                          // s, at the viewpoint

    static void Describe(engine::Fields<ButtonCameraFocus>& f);

protected:
    void Awake() override;

private:
    void OnPressed();
};

} // namespace game
