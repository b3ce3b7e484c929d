/*
 * A trigger entry by an object with the player tag logs a line and asks the scene manager for the
 * basement scene; other colliders are ignored.
 */
#include "game/menus/WallExit.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/shared/GameNames.h"

namespace game {

void WallExit::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetGameObject().CompareTag(names::PlayerTag)) return;
    engine::Log::Info("Player reached exit wall - Next chapter ahh enjoy");
    GetWorld().Scenes().LoadScene(names::BasementScene);
}

namespace {
const bool registered = engine::RegisterComponent<WallExit>("WallExit");
}

} // namespace game
