/*
 * Offers one operation that loads the office scene; it reads no saved state, so the destination is
 * the same whatever the player has done.
 */
#include "game/menus/ContinueButton.h"

#include "engine/scene/SceneManager.h"
#include "game/shared/GameNames.h"

namespace game {

void ContinueButton::ContinueGame() {
    GetWorld().Scenes().LoadScene(names::OfficeScene);
}

void ContinueButton::Describe(engine::Fields<ContinueButton>& f) {
    f.Operation("ContinueGame", &ContinueButton::ContinueGame);
}

namespace {
const bool registered = engine::RegisterComponent<ContinueButton>("ContinueButton");
}

} // namespace game
