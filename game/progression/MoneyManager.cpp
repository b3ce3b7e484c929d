#include "game/progression/MoneyManager.h"

#include "game/progression/StoreFile.h"
#include "game/shared/SceneSingleton.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {

engine::Ref<MoneyManager> MoneyManager::Instance;

namespace {

// The sum is formed in 64 bits and then clamped: 2147483640 plus 100 gives 2147483740, which is
// stored as 2147483647.
int SaturatingAdd(int balance, std::int64_t amount) {
    const std::int64_t sum = static_cast<std::int64_t>(balance) + amount;
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

void MoneyManager::MoneyData::Describe(engine::Fields<MoneyData>& f) {
    f.Field("money", &MoneyData::money);
}

void MoneyManager::Describe(engine::Fields<MoneyManager>& f) {
    f.Operation("AddMoney", &MoneyManager::AddMoney).Operation("TrySpendMoney", &MoneyManager::TrySpendMoney);
}

void MoneyManager::Awake() {
    if (!ClaimPersistentInstance(Instance, *this)) return;
    Load();
}

void MoneyManager::AddMoney(int amount) {
    data.money = SaturatingAdd(data.money, amount);
    Save();
}

bool MoneyManager::TrySpendMoney(int amount) {
    if (!HasEnough(amount)) return false;
    // Widened before the sign change, because negating the lowest int would overflow in int. A
    // balance of 120 and an amount of 50 leave 70.
    data.money = SaturatingAdd(data.money, -static_cast<std::int64_t>(amount));
    Save();
    return true;
}

void MoneyManager::Load() {
    progression::LoadOrCreateRecordFile(GetWorld(), FileName, "MoneyManager", data);
}

void MoneyManager::Save() {
    progression::SaveRecordFile(GetWorld().Data(), FileName, "MoneyManager", data, false);
}

const bool registered = engine::RegisterComponent<MoneyManager>("MoneyManager");

} // namespace game
