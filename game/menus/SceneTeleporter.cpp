/*
 * Hands the teleport to a new object when the player enters, because this trigger belongs to the
 * scene being left and may be gone before the player can be placed.
 */
#include "game/menus/SceneTeleporter.h"

#include "game/menus/SceneTeleportRunner.h"

namespace game {

void SceneTeleporter::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetGameObject().CompareTag(playerTag)) return;
    engine::GameObject& object = GetWorld().CreateObject("SceneTeleportRunner");
    // Marked before the load begins, so the runner is kept through the scene change.
    GetWorld().DontDestroyOnLoad(object);
    object.AddComponent<SceneTeleportRunner>().BeginTeleport(sceneToLoad, playerTag, spawnTag);
}

void SceneTeleporter::Describe(engine::Fields<SceneTeleporter>& f) {
    f.Field("sceneToLoad", &SceneTeleporter::sceneToLoad)
        .Field("playerTag", &SceneTeleporter::playerTag)
        .Field("spawnTag", &SceneTeleporter::spawnTag);
}

namespace {
const bool registered = engine::RegisterComponent<SceneTeleporter>("SceneTeleporter");
}

} // namespace game
