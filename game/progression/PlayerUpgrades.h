// The bought movement upgrades and the running totals of their bonuses, kept across scene loads and in
// "playerupgrades.json", and handed to the player in every scene.
#pragma once

#include "engine/core/World.h"

#include <string>
#include <vector>

namespace game {

class PlayerUpgrades final : public engine::Behaviour {
public:
    // The record of "playerupgrades.json" (one line).
    struct UpgradeData {
        std::vector<std::string> purchasedIds; // in the order bought, each once
        float totalSpeedBonus = 0;             // sums of the bonuses given with each purchase
        float totalJumpBonus = 0;
        static void Describe(engine::Fields<UpgradeData>& f);
    };

    static constexpr const char* FileName = "playerupgrades.json";
    static engine::Ref<PlayerUpgrades> Instance;

    // Upgrades
    bool HasUpgrade(const std::string& id) const;
    // Nothing happens when `id` is owned; otherwise it is recorded, written and handed to the player.
    void AddUpgrade(const std::string& id, float speedBonus, float jumpBonus);
    // Always writes, and hands the player zero bonuses.
    void ClearAll();
    // Gives the totals to the first active player controller, if any (a replacement, not an addition).
    void ApplyToPlayer();

    const UpgradeData& GetData() const { return data; }

    static void Describe(engine::Fields<PlayerUpgrades>& f);

protected:
    void Awake() override;

private:
    void Load();
    void Save();
    void OnSceneLoaded();

    UpgradeData data;
};

} // namespace game
