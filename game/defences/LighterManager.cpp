/*
 * Switches the lighter between lit and put out across the assigned scene objects and passes the
 * result to the temperature model, which does the heating. Both controls end in ApplyLit, which
 * shows one control and hides the other. No lit flag is kept here, so a repeated call just applies
 * the same state again.
 */
#include "game/defences/LighterManager.h"

#include "game/defences/TemperatureManager.h"

namespace game {

namespace {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// With no temperature manager in the scene the state is dropped, not queued for one that appears
// later.
void TellTemperature(bool lit) {
    if (TemperatureManager::Instance) TemperatureManager::Instance->SetLighterState(lit);
}

} // namespace

// Does the work of ApplyLit(false) directly; starting through TurnOffLighter would also force the
// gun control on.
void LighterManager::Start() {
    // The gun control is left as the scene has it.
    SetShown(LighterOnButton, true);
    if (LighterAnimator) LighterAnimator->SetBool("LighterOn", false);
    SetShown(LighterOffButton, false);
    TellTemperature(false);
}

void LighterManager::TurnOnLighter() {
    SetShown(GunEnableButton, false);
    ApplyLit(true);
}

void LighterManager::TurnOffLighter() {
    SetShown(GunEnableButton, true);
    ApplyLit(false);
}

void LighterManager::ApplyLit(bool lit) {
    SetShown(LighterOnButton, !lit);
    if (LighterAnimator) LighterAnimator->SetBool("LighterOn", lit);
    SetShown(LighterOffButton, lit);
    TellTemperature(lit);
}

void LighterManager::Describe(engine::Fields<LighterManager>& f) {
    f.Field("GunEnableButton", &LighterManager::GunEnableButton)
        .Field("LighterAnimator", &LighterManager::LighterAnimator)
        .Field("LighterOnButton", &LighterManager::LighterOnButton)
        .Field("LighterOffButton", &LighterManager::LighterOffButton)
        .Operation("TurnOnLighter", &LighterManager::TurnOnLighter)
        .Operation("TurnOffLighter", &LighterManager::TurnOffLighter);
}

namespace {
const bool registered = engine::RegisterComponent<LighterManager>("LighterManager");
}

} // namespace game
