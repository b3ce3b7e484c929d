#include "game/menus/PauseKey.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace game {

void PauseKey::Start() {
    if (!settingsMenu) settingsMenu = GetGameObject().GetComponent<SettingsMenu>();
    if (!settingsMenu)
        engine::Log::Warning("[PauseKey] " + GetGameObject().GetName() +
                             " has no SettingsMenu; Escape does nothing here.");
}

void PauseKey::Update() {
    if (!settingsMenu || !WasAskedThisFrame()) return;
    SettingsMenu& menu = *settingsMenu;
    if (menu.howToPlayPanel && menu.howToPlayPanel->IsActiveSelf())
        menu.CloseHowToPlay();
    else
        menu.ToggleSettings();
}

bool PauseKey::WasAskedThisFrame() {
    engine::Input& input = GetWorld().GetSystem<engine::Input>();
    const engine::Keyboard* keyboard = input.GetKeyboard();
    const engine::Gamepad* pad = input.GetGamepad();
    return (keyboard && keyboard->WasPressedThisFrame(engine::Key::Escape)) ||
           (pad && pad->WasPressedThisFrame(engine::GamepadButton::Start));
}

void PauseKey::Describe(engine::Fields<PauseKey>& f) {
    f.Field("settingsMenu", &PauseKey::settingsMenu);
}

namespace {
const bool registered = engine::RegisterComponent<PauseKey>("PauseKey");
}

} // namespace game
