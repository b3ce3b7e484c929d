/*
 * Carries a teleport across a scene change in one coroutine: load, wait until done, wait one
 * frame, move the player, destroy its own object. The object has to outlive the load, which the
 * caller arranges before BeginTeleport, or the steps after the wait would not run.
 */
#include "game/menus/SceneTeleportRunner.h"

#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/SceneManager.h"

namespace game {

void SceneTeleportRunner::BeginTeleport(std::string sceneToLoad, std::string playerTag,
                                        std::string spawnTag) {
    StartRoutine(LoadSceneAndTeleport(std::move(sceneToLoad), std::move(playerTag), std::move(spawnTag)));
}

// The strings are held by value in the coroutine, since they are used after the scene that
// supplied them may be gone.
engine::Routine SceneTeleportRunner::LoadSceneAndTeleport(std::string sceneToLoad, std::string playerTag,
                                                          std::string spawnTag) {
    const std::shared_ptr<engine::AsyncLoad> load = GetWorld().Scenes().LoadSceneAsync(sceneToLoad);
    if (load) {
        while (!load->isDone)
            co_await engine::NextFrame();
    }
    if (!load || load->failed) {
        engine::Log::Error("[SceneTeleporter] Scene '" + sceneToLoad + "' could not be loaded.");
    } else {
        // One more frame: the new scene's start calls (a restored save, say) run first, and the teleport
        // wins.
        co_await engine::NextFrame();
        MovePlayer(playerTag, spawnTag);
    }
    // Reached after success and failure alike, so no runner is left behind.
    GetWorld().Destroy(GetGameObject());
}

void SceneTeleportRunner::MovePlayer(const std::string& playerTag, const std::string& spawnTag) {
    engine::GameObject* player = GetWorld().FindWithTag(playerTag);
    engine::GameObject* spawn = GetWorld().FindWithTag(spawnTag);
    if (!player || !spawn) {
        engine::Log::Warning("Player or spawn point not found.");
        return;
    }
    auto* mover = player->GetComponent<engine::CharacterController>();
    // The controller is switched off while the transform is written directly, so that it takes no
    // part in the jump.
    if (mover) mover->SetEnabled(false);
    player->GetTransform().SetPositionAndRotation(spawn->GetTransform().GetPosition(),
                                                  spawn->GetTransform().GetRotation());
    if (mover) mover->SetEnabled(true);
}

namespace {
const bool registered = engine::RegisterComponent<SceneTeleportRunner>("SceneTeleportRunner");
}

} // namespace game
