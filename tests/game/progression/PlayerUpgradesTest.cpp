/*
 * Checks the store of bought upgrades: its ids and two bonus totals, the file they are written to,
 * and how the totals reach the player. Adding, clearing and loading a scene each hand the totals
 * over, and they replace the player's values and are not added to them. To make this visible, the
 * players start with wrong bonuses of 9, so a missing handover and a wrong sum both show.
 */
#include "ProgressionFixture.h"

#include "game/player/HorrorPlayerController.h"
#include "game/progression/PlayerUpgrades.h"

using game::HorrorPlayerController;
using game::PlayerUpgrades;

namespace {

class PlayerUpgradesTest : public progression_test::ProgressionTest {
protected:
    PlayerUpgrades& Store() { return world->CreateObject("Upgrades").AddComponent<PlayerUpgrades>(); }
    // The default of 9 matches no total used here, so a value that is still 9 means that nothing
    // was handed over.
    HorrorPlayerController& Player(float staleSpeed = 9, float staleJump = 9) {
        auto& player = world->CreateObject("Player").AddComponent<HorrorPlayerController>();
        player.SetUpgradeBonuses(staleSpeed, staleJump);
        return player;
    }
    static constexpr const char* PlayerEntry =
        R"({"name": "Player", "components": [{"component": "HorrorPlayerController"}]})";
};

TEST_F(PlayerUpgradesTest, AddingAnOwnedUpgradeChangesAndWritesNothing) {
    PlayerUpgrades& upgrades = Store();
    auto& player = Player();
    upgrades.AddUpgrade("speed_1", 0.5f, 0);
    EXPECT_TRUE(upgrades.HasUpgrade("speed_1"));
    // Ids are compared with case.
    EXPECT_FALSE(upgrades.HasUpgrade("Speed_1"));
    // Removes the file and spoils the bonuses after the first purchase, so that any write or
    // handover by the repeat would be noticed.
    DeleteFile(PlayerUpgrades::FileName);
    player.SetUpgradeBonuses(9, 9);
    upgrades.AddUpgrade("speed_1", 0.5f, 0);
    EXPECT_FALSE(ReadFile(PlayerUpgrades::FileName)) << "the repeat wrote the file";
    EXPECT_EQ(player.upgradeSpeedBonus, 9) << "the repeat handed the bonuses over";
    EXPECT_EQ(upgrades.GetData().purchasedIds, std::vector<std::string>{"speed_1"});
    EXPECT_EQ(upgrades.GetData().totalSpeedBonus, 0.5f);
    EXPECT_EQ(upgrades.GetData().totalJumpBonus, 0.0f);
}

TEST_F(PlayerUpgradesTest, TotalsReplaceThePlayersBonusesAtOnceAndAfterEverySceneLoad) {
    LoadScene("Boot", StoresEntry());
    PlayerUpgrades& upgrades = *PlayerUpgrades::Instance;
    auto& player = Player();
    upgrades.AddUpgrade("speed_1", 0.5f, 0.1f);
    upgrades.AddUpgrade("speed_2", 0.25f, 0);
    // 0.5 + 0.25 is exact in binary and 0.1 is only added to zero, so the totals can be compared
    // for equality.
    EXPECT_EQ(player.upgradeSpeedBonus, 0.75f);
    EXPECT_EQ(player.upgradeJumpBonus, 0.1f);

    // The new scene brings a fresh player and no stores, so its bonuses can come only from the
    // store kept since Boot.
    LoadScene("Office", PlayerEntry);
    auto* next = World().FindObjectOfType<HorrorPlayerController>();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->upgradeSpeedBonus, 0.75f);
    EXPECT_EQ(next->upgradeJumpBonus, 0.1f);

    const auto file = ReadJson(PlayerUpgrades::FileName);
    EXPECT_EQ(file["purchasedIds"], (engine::json::Json{"speed_1", "speed_2"}));
    EXPECT_EQ(file["totalSpeedBonus"].get<float>(), 0.75f);
}

TEST_F(PlayerUpgradesTest, ApplyToPlayerSkipsInactivePlayersAndDoesNothingWithoutOne) {
    PlayerUpgrades& upgrades = Store();
    upgrades.ApplyToPlayer(); // no player: nothing to do
    auto& hidden = Player();
    hidden.GetGameObject().SetActive(false);
    auto& shown = Player();
    upgrades.AddUpgrade("jump_1", 0, 0.5f);
    // The inactive player keeps its 9. The active one goes from 9 to 0.5 and 0, not to 9.5 and 9,
    // because totals replace.
    EXPECT_EQ(hidden.upgradeJumpBonus, 9);
    EXPECT_EQ(shown.upgradeJumpBonus, 0.5f);
    EXPECT_EQ(shown.upgradeSpeedBonus, 0);
}

TEST_F(PlayerUpgradesTest, ClearAllAlwaysWritesAndHandsOverZero) {
    PlayerUpgrades& upgrades = Store();
    auto& player = Player();
    // Nothing was bought, so a file found afterwards can come only from ClearAll, which writes
    // even when there is nothing to clear.
    DeleteFile(PlayerUpgrades::FileName);
    upgrades.ClearAll();
    EXPECT_EQ(ReadFile(PlayerUpgrades::FileName),
              R"({"purchasedIds":[],"totalSpeedBonus":0.0,"totalJumpBonus":0.0})");
    EXPECT_EQ(player.upgradeSpeedBonus, 0);
    EXPECT_EQ(player.upgradeJumpBonus, 0);
}

} // namespace
