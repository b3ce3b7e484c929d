#include "game/player/ButtonKey.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/player/HorrorPlayerController.h"

namespace game {

void ButtonKey::Update() {
    const engine::Keyboard* keyboard = GetWorld().GetSystem<engine::Input>().GetKeyboard();
    if (!keyboard || !keyboard->WasPressedThisFrame(key)) return;
    // The settings panel pauses the player; a key must not work the controls under it.
    if (const auto* player = GetWorld().FindObjectOfType<HorrorPlayerController>();
        player && player->inputPaused)
        return;
    if (engine::Button* button = GetGameObject().GetComponent<engine::Button>()) button->Press();
}

void ButtonKey::Describe(engine::Fields<ButtonKey>& f) {
    f.Requires<engine::Button>().Field("key", &ButtonKey::key);
}

namespace {
const bool registered = engine::RegisterComponent<ButtonKey>("ButtonKey");
}

} // namespace game
