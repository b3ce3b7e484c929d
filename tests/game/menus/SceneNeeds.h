// The menus' and scene flow's components: what the scene data must give them.
#pragma once

#include "game/scenes/SceneNeeds.h"

namespace scenes {

inline const std::vector<SceneNeeds> MenusSceneNeeds = {
    {"ContinueGameLoader", {"buttonText"}, {}},
    {"Teleporter", {"destination"}, {}},
    {"SceneTeleporter", {"sceneToLoad"}, {}},
    // No fallback camera: without one the marker faces nothing.
    {"BillboardUI", {"targetCamera"}, {}},
    // Without the player a sensitivity or controller-mode change waits for the next scene.
    {"SettingsMenu", {"player"}, {}, "HorrorPlayerController"},
};

} // namespace scenes
