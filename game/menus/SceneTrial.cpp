/*
 * Requests the trial scene from Start, so whatever scene holds this component leads straight
 * there.
 */
#include "game/menus/SceneTrial.h"

#include "engine/scene/SceneManager.h"
#include "game/shared/GameNames.h"

namespace game {

void SceneTrial::Start() {
    GetWorld().Scenes().LoadScene(names::TrialScene);
}

namespace {
const bool registered = engine::RegisterComponent<SceneTrial>("SceneTrial");
}

} // namespace game
