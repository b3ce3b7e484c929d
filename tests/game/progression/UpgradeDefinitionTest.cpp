#include "game/progression/UpgradeDefinition.h"

#include "engine/platform/EditorAids.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>

using game::UpgradeDefinition;
using game::UpgradeType;

TEST(UpgradeDefinition, AssetMenuMakesOneWithTheDefaults) {
    const auto entries = engine::AssetMenuEntries();
    EXPECT_NE(std::ranges::find(entries, "Horror/Upgrade"), entries.end());
    engine::Runtime world;
    const auto folder = world.Data().Root() / "assets";
    ASSERT_TRUE(engine::CreateAssetFromMenu(world, UpgradeDefinition::MenuPath,
                                            UpgradeDefinition::DefaultAssetName, folder));
    auto* made = world.Assets().Load<UpgradeDefinition>("NewUpgrade");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->upgradeID, "");
    EXPECT_EQ(made->cost, 0);
    EXPECT_EQ(made->upgradeType, UpgradeType::MoveSpeed);
    EXPECT_TRUE(made->isToggleable);
}

TEST(UpgradeDefinition, ShippedAssetsLoadWithTheirTypesByName) {
    engine::Runtime world;
    std::string error;
    auto* speed = world.Assets().Load<UpgradeDefinition>("UpgradeSpeed1", &error);
    ASSERT_TRUE(speed) << error;
    EXPECT_EQ(speed->upgradeID, "speed_1");
    EXPECT_EQ(speed->upgradeType, UpgradeType::MoveSpeed);
    auto* jump = world.Assets().Load<UpgradeDefinition>("UpgradeJump1", &error);
    ASSERT_TRUE(jump) << error;
    EXPECT_EQ(jump->upgradeType, UpgradeType::JumpHeight);
    EXPECT_EQ(static_cast<int>(UpgradeType::MaxStamina), 5);
}
