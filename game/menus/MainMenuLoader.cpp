/*
 * Requests the living room scene from Start, without a condition, so its own scene is only a
 * stopover.
 */
#include "game/menus/MainMenuLoader.h"

#include "engine/scene/SceneManager.h"
#include "game/shared/GameNames.h"

namespace game {

void MainMenuLoader::Start() {
    GetWorld().Scenes().LoadScene(names::LivingRoomScene);
}

namespace {
const bool registered = engine::RegisterComponent<MainMenuLoader>("MainMenuLoader");
}

} // namespace game
