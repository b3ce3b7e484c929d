#include "game/menus/BackKey.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace game {

void BackKey::Update() {
    const engine::Keyboard* keyboard = GetWorld().GetSystem<engine::Input>().GetKeyboard();
    if (!keyboard || !keyboard->WasPressedThisFrame(engine::Key::Escape)) return;
    if (engine::Button* button = GetGameObject().GetComponent<engine::Button>()) button->Press();
}

void BackKey::Describe(engine::Fields<BackKey>& f) {
    f.Requires<engine::Button>();
}

namespace {
const bool registered = engine::RegisterComponent<BackKey>("BackKey");
}

} // namespace game
