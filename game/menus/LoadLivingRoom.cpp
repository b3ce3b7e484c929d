/*
 * Requests the story scene when a collider tagged as the player enters; contacts by other objects
 * do nothing.
 */
#include "game/menus/LoadLivingRoom.h"

#include "engine/scene/SceneManager.h"
#include "game/shared/GameNames.h"

namespace game {

void LoadLivingRoom::OnTriggerEnter(engine::Collider& other) {
    if (other.GetGameObject().CompareTag(names::PlayerTag)) GetWorld().Scenes().LoadScene(names::StoryScene);
}

namespace {
const bool registered = engine::RegisterComponent<LoadLivingRoom>("LoadLivingRoom");
}

} // namespace game
