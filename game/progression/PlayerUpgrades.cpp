#include "game/progression/PlayerUpgrades.h"

#include "engine/scene/SceneManager.h"
#include "game/player/HorrorPlayerController.h"
#include "game/progression/StoreFile.h"
#include "game/shared/SceneSingleton.h"

#include <algorithm>

namespace game {

engine::Ref<PlayerUpgrades> PlayerUpgrades::Instance;

void PlayerUpgrades::UpgradeData::Describe(engine::Fields<UpgradeData>& f) {
    f.Field("purchasedIds", &UpgradeData::purchasedIds)
        .Field("totalSpeedBonus", &UpgradeData::totalSpeedBonus)
        .Field("totalJumpBonus", &UpgradeData::totalJumpBonus);
}

void PlayerUpgrades::Describe(engine::Fields<PlayerUpgrades>& f) {
    f.Operation("ClearAll", &PlayerUpgrades::ClearAll)
        .Operation("ApplyToPlayer", &PlayerUpgrades::ApplyToPlayer);
}

void PlayerUpgrades::Awake() {
    if (!ClaimPersistentInstance(Instance, *this)) return;
    Load();
    GetWorld().Scenes().AddSceneLoadedListener(*this, [this](const std::string&) { OnSceneLoaded(); });
}

bool PlayerUpgrades::HasUpgrade(const std::string& id) const {
    return std::ranges::find(data.purchasedIds, id) != data.purchasedIds.end();
}

void PlayerUpgrades::AddUpgrade(const std::string& id, float speedBonus, float jumpBonus) {
    // Guards the totals as well as the list: a second call with the same id would otherwise add
    // its bonuses twice.
    if (HasUpgrade(id)) return;
    data.purchasedIds.push_back(id);
    // Running sums: bonuses of 0.5 and then 1.0 leave 1.5, and that total is what the player
    // receives.
    data.totalSpeedBonus += speedBonus;
    data.totalJumpBonus += jumpBonus;
    Save();
    ApplyToPlayer();
}

void PlayerUpgrades::ClearAll() {
    data = {};
    Save();
    // Needed after the reset, since the controller would otherwise keep the bonuses it was last
    // given.
    ApplyToPlayer();
}

void PlayerUpgrades::ApplyToPlayer() {
    // Finding no controller is not an error; the totals stay in the record and are handed over on
    // the next scene load or change.
    if (auto* player = GetWorld().FindObjectOfType<HorrorPlayerController>())
        player->SetUpgradeBonuses(data.totalSpeedBonus, data.totalJumpBonus);
}

void PlayerUpgrades::OnSceneLoaded() {
    ApplyToPlayer();
}

void PlayerUpgrades::Load() {
    progression::LoadOrCreateRecordFile(GetWorld(), FileName, "PlayerUpgrades", data);
}

void PlayerUpgrades::Save() {
    progression::SaveRecordFile(GetWorld().Data(), FileName, "PlayerUpgrades", data, false);
}

const bool registered = engine::RegisterComponent<PlayerUpgrades>("PlayerUpgrades");

} // namespace game
