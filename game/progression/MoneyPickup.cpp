#include "game/progression/MoneyPickup.h"

#include "game/progression/MoneyManager.h"
#include "game/progression/ShopSteps.h"

namespace game {

void MoneyPickup::Describe(engine::Fields<MoneyPickup>& f) {
    f.Field("amount", &MoneyPickup::amount).Field("destroyAfterPickup", &MoneyPickup::destroyAfterPickup);
}

void MoneyPickup::OnEnable() {
    // Without the store the pickup stays, so its money is not lost.
    if (!progression::RequireStore(MoneyManager::Instance, "MoneyPickup", "MoneyManager", "pickup")) return;
    MoneyManager::Instance->AddMoney(amount);
    if (destroyAfterPickup) GetWorld().Destroy(GetGameObject());
}

const bool registered = engine::RegisterComponent<MoneyPickup>("MoneyPickup");

} // namespace game
