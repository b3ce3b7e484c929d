/*
 * Joins two separate jobs: button operations that hand a fixed scene name to Load, and trigger
 * callbacks that drive the panel's "Open" flag through SetOpen. Of the buttons, only
 * OnPlayButtonClicked also sets the day that WorldTimer holds for the next load.
 */
#include "game/menus/LevelTrans.h"

#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "game/clocks/WorldTimer.h"
#include "game/shared/GameNames.h"

namespace game {

void LevelTrans::OnPlayButtonClicked() {
    // Set before the load is requested, so the day is already in place when the office comes up.
    WorldTimer::SetDayForNextLoad(2);
    Load(names::OfficeScene);
}

void LevelTrans::Office() {
    Load(names::StoryScene);
}
void LevelTrans::Shop() {
    Load(names::ShopScene);
}
// Same scene as OnPlayButtonClicked, but the day for the next load is left untouched.
void LevelTrans::StartButton() {
    Load(names::OfficeScene);
}
void LevelTrans::mainmenu() {
    Load(names::NewMainMenuScene);
}
void LevelTrans::Extras() {
    Load(names::ExtrasScene);
}
void LevelTrans::CrashGameButton() {
    GetWorld().App().Quit();
}

void LevelTrans::Load(const char* scene) {
    GetWorld().Scenes().LoadScene(scene);
}

void LevelTrans::OnTriggerEnter(engine::Collider& other) {
    SetOpen(other, true);
}
void LevelTrans::OnTriggerExit(engine::Collider& other) {
    SetOpen(other, false);
}

void LevelTrans::SetOpen(const engine::Collider& other, bool open) {
    // Colliders without the player tag are ignored, so other objects crossing the trigger neither
    // open nor close the panel.
    if (other.GetGameObject().CompareTag(names::PlayerTag)) LocationPanel->SetBool("Open", open);
}

void LevelTrans::Describe(engine::Fields<LevelTrans>& f) {
    f.Field("LocationPanel", &LevelTrans::LocationPanel)
        .Operation("OnPlayButtonClicked", &LevelTrans::OnPlayButtonClicked)
        .Operation("Office", &LevelTrans::Office)
        .Operation("Shop", &LevelTrans::Shop)
        .Operation("StartButton", &LevelTrans::StartButton)
        .Operation("mainmenu", &LevelTrans::mainmenu)
        .Operation("Extras", &LevelTrans::Extras)
        .Operation("CrashGameButton", &LevelTrans::CrashGameButton);
}

namespace {
const bool registered = engine::RegisterComponent<LevelTrans>("LevelTrans");
}

} // namespace game
