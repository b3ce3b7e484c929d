// An upgrade described as a data asset for designers (made from the asset menu "Horror/Upgrade"); no
// code reads it.
#pragma once

#include "engine/core/Reflection.h"
#include "engine/scene/Asset.h"

#include <string>

namespace game {

enum class UpgradeType {
    MoveSpeed = 0,
    JumpHeight = 1,
    AirSpeed = 2,
    MaxPower = 3,
    StaminaRegen = 4,
    MaxStamina = 5
};

class UpgradeDefinition final : public engine::Asset {
public:
    static constexpr const char* MenuPath = "Horror/Upgrade";
    static constexpr const char* DefaultAssetName = "NewUpgrade";

    // Identity
    std::string upgradeID;
    std::string displayName;
    std::string description;         // 2 to 4 lines
    engine::Ref<engine::Asset> icon; // the sprite image asset
    // Shop
    int cost = 0;
    // Effect
    UpgradeType upgradeType = UpgradeType::MoveSpeed;
    float value = 0;
    // Behaviour
    bool isToggleable = true; // allow the player to switch this on/off after purchasing?

    static void Describe(engine::Fields<UpgradeDefinition>& f);
};

} // namespace game
