/*
 * Turns the save system's record for its id into visibility at start; collecting records the id
 * there and then hides the object.
 */
#include "game/progression/MoneyData.h"

#include "game/progression/MoneySaveSystem.h"

namespace game {

void MoneyData::Describe(engine::Fields<MoneyData>& f) {
    f.Field("moneyID", &MoneyData::moneyID)
        .Field("moneyObject", &MoneyData::moneyObject)
        .Operation("CollectMoney", &MoneyData::CollectMoney);
}

bool MoneyData::IsShown(std::optional<float> collectedAt, float now) {
    // Collected at 100, it is hidden at 279 and shown from 280 on, but only if the check runs
    // again.
    return !collectedAt || now - *collectedAt >= HiddenSeconds;
}

void MoneyData::Start() {
    CheckMoneyState();
}

void MoneyData::CheckMoneyState() {
    engine::World& world = GetWorld();
    // Stays empty for an uncollected id, which IsShown takes as shown.
    std::optional<float> collectedAt;
    if (MoneySaveSystem::IsCollected(world, moneyID))
        collectedAt = MoneySaveSystem::GetCollectedTime(world, moneyID);
    if (moneyObject) moneyObject->SetActive(IsShown(collectedAt, MoneySaveSystem::GetCurrentTime(world)));
}

void MoneyData::CollectMoney() {
    MoneySaveSystem::CollectMoney(GetWorld(), moneyID);
    if (moneyObject) moneyObject->SetActive(false);
}

const bool registered = engine::RegisterComponent<MoneyData>("MoneyData");

} // namespace game
