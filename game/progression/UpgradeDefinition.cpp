/*
 * Registers the upgrade asset type, its fields and its menu path, together with the names of the
 * upgrade kinds.
 */
#include "game/progression/UpgradeDefinition.h"

namespace game {

void UpgradeDefinition::Describe(engine::Fields<UpgradeDefinition>& f) {
    f.Field("upgradeID", &UpgradeDefinition::upgradeID)
        .Field("displayName", &UpgradeDefinition::displayName)
        .Field("description", &UpgradeDefinition::description)
        .Field("icon", &UpgradeDefinition::icon)
        .Field("cost", &UpgradeDefinition::cost)
        .Field("upgradeType", &UpgradeDefinition::upgradeType)
        .Field("value", &UpgradeDefinition::value)
        .Field("isToggleable", &UpgradeDefinition::isToggleable)
        .AssetMenu(MenuPath);
}

// The names stand in the order of the enum's values, from MoveSpeed at 0 to MaxStamina at 5; a new
// kind has to be added in both places.
const bool enumRegistered = engine::RegisterEnum<UpgradeType>(
    {"MoveSpeed", "JumpHeight", "AirSpeed", "MaxPower", "StaminaRegen", "MaxStamina"});
const bool registered = engine::RegisterAsset<UpgradeDefinition>("UpgradeDefinition");

} // namespace game
