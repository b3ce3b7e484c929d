/*
 * Start does the whole job, asking the world's scene manager for the main menu with no condition
 * or delay.
 */
#include "game/menus/AutoSceneloader.h"

#include "engine/scene/SceneManager.h"
#include "game/shared/GameNames.h"

namespace game {

void AutoSceneloader::Start() {
    GetWorld().Scenes().LoadScene(names::NewMainMenuScene);
}

namespace {
const bool registered = engine::RegisterComponent<AutoSceneloader>("AutoSceneloader");
}

} // namespace game
