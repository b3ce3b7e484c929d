/*
 * Serves as a pass-through: Start at once asks for the office, with no input or condition.
 */
#include "game/menus/LoadLiving.h"

#include "engine/scene/SceneManager.h"
#include "game/shared/GameNames.h"

namespace game {

void LoadLiving::Start() {
    GetWorld().Scenes().LoadScene(names::OfficeScene);
}

namespace {
const bool registered = engine::RegisterComponent<LoadLiving>("LoadLiving");
}

} // namespace game
