/*
 * Awake subscribes to the click of the button on the same object, and a click hands this component
 * to the player's FocusOnButton, so the camera work itself is left to the player controller.
 */
#include "game/player/ButtonCameraFocus.h"

#include "engine/ui/Button.h"
#include "game/player/HorrorPlayerController.h"

namespace game {

void ButtonCameraFocus::Awake() {
    if (auto* button = GetComponent<engine::Button>()) {
        // This component can be removed while its button stays.
        button->onClick.AddListener([self = engine::Ref<ButtonCameraFocus>(this)] {
            if (self) self->OnPressed();
        });
    }
}

void ButtonCameraFocus::OnPressed() {
    // With no player assigned, the click still arrives here but has no effect.
    if (player) player->FocusOnButton(this);
}

void ButtonCameraFocus::Describe(engine::Fields<ButtonCameraFocus>& f) {
    f.Requires<engine::Button>()
        .Field("player", &ButtonCameraFocus::player)
        .Field("cameraTarget", &ButtonCameraFocus::cameraTarget)
        .Field("panDuration", &ButtonCameraFocus::panDuration)
        .Field("holdTime", &ButtonCameraFocus::holdTime);
}

const bool registered = engine::RegisterComponent<ButtonCameraFocus>("ButtonCameraFocus");

} // namespace game
