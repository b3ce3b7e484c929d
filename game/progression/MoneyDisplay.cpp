/*
 * Reads the balance from the money store every frame and rebuilds the label, so it needs no change
 * event; OnEnable does the same at once when the object is switched on.
 */
#include "game/progression/MoneyDisplay.h"

#include "engine/core/Log.h"
#include "game/progression/MoneyManager.h"

namespace game {

void MoneyDisplay::Describe(engine::Fields<MoneyDisplay>& f) {
    f.Field("moneyText", &MoneyDisplay::moneyText).Field("prefix", &MoneyDisplay::prefix);
}

std::string MoneyDisplay::Label(const std::string& prefix, int balance) {
    return prefix + std::to_string(balance);
}

void MoneyDisplay::OnEnable() {
    UpdateDisplay();
}

void MoneyDisplay::Update() {
    UpdateDisplay();
}

void MoneyDisplay::UpdateDisplay() {
    if (!moneyText) return;
    if (!MoneyManager::Instance) {
        // Warned once per component, since this runs every frame. The text stays as it was until a
        // store exists.
        if (!warnedNoStore) engine::Log::Warning("[MoneyDisplay] No MoneyManager; balance not shown");
        warnedNoStore = true;
        return;
    }
    moneyText->text = Label(prefix, MoneyManager::Instance->CurrentMoney());
}

const bool registered = engine::RegisterComponent<MoneyDisplay>("MoneyDisplay");

} // namespace game
