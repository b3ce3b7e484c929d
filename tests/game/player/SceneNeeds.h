// The player's components: what the scene data must give them.
#pragma once

#include "game/scenes/SceneNeeds.h"

namespace scenes {

inline const std::vector<SceneNeeds> PlayerSceneNeeds = {
    {"HorrorPlayerController", {"cameraRoot", "crosshair"}, {}},
    // The flash input raises onFlash and nothing else; the scene binds it to the flash.
    {"HorrorPlayerController", {}, {"onFlash"}, "CameraFlash"},
    {"InteractChair",
     {"LiveUi", "joystick", "player", "playerController", "sitPoint", "SitSound", "GetUpSound"},
     {}},
};

} // namespace scenes
