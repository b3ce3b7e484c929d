/*
 * Drives a ClearUpgradesButton through scene text and checks its effect on the stores, the data
 * files, the player and its event. The first test fills the stores in one scene, carries them into
 * a second and switches the button's object on there, since that switch is what triggers the
 * clearing. The second test leaves the stores out and has the button active from the start, so the
 * clearing runs during the scene load.
 */
#include "ProgressionFixture.h"

#include "game/player/HorrorPlayerController.h"
#include "game/progression/MoneyManager.h"
#include "game/progression/PermanentUnlocks.h"
#include "game/progression/PlayerUpgrades.h"

using namespace game;

namespace {

class ClearUpgradesButtonTest : public progression_test::ProgressionTest {};

TEST_F(ClearUpgradesButtonTest, SwitchedOnClearsUpgradesAndUnlocksButNotMoneyThenSwitchesItselfOff) {
    LoadScene("Boot", StoresEntry());
    MoneyManager::Instance->AddMoney(30);
    PlayerUpgrades::Instance->AddUpgrade("speed_1", 0.5f, 0.2f);
    PermanentUnlocks::Instance->Unlock("VaultDoor");
    // The button starts inactive, so nothing is cleared until the test switches it on and the
    // state before can be checked first.
    LoadScene("Extras", EventProbes() + R"(,
        {"name": "Player", "components": [{"component": "HorrorPlayerController"}]},
        {"name": "Vault", "tag": "VaultDoor", "active": false},
        {"name": "Clear", "active": false, "components": [{"component": "ClearUpgradesButton",
         "onCleared": )" + RaiseProbe("cleared") +
                            "}]}");
    auto& player = *Find("Player").GetComponent<HorrorPlayerController>();
    // Shows that the carried store gave this player its bonus; without it the later check for 0
    // would pass on a player that never had one.
    ASSERT_EQ(player.upgradeSpeedBonus, 0.5f);

    Find("Clear").SetActive(true);
    EXPECT_TRUE(PlayerUpgrades::Instance->GetData().purchasedIds.empty());
    EXPECT_FALSE(PermanentUnlocks::Instance->IsUnlocked("VaultDoor"));
    EXPECT_EQ(ReadJson(PlayerUpgrades::FileName)["purchasedIds"], engine::json::Json::array());
    EXPECT_EQ(ReadJson(PermanentUnlocks::FileName)["unlockedTags"], engine::json::Json::array());
    EXPECT_EQ(player.upgradeSpeedBonus, 0);
    EXPECT_EQ(player.upgradeJumpBonus, 0);
    EXPECT_EQ(MoneyManager::Instance->CurrentMoney(), 30);
    EXPECT_EQ(Raised(), std::vector<std::string>{"cleared"});
    EXPECT_FALSE(Find("Clear").IsActiveSelf());
    EXPECT_TRUE(Find("Vault").IsActiveSelf()) << "unlocked objects stay on until their scene loads again";
}

TEST_F(ClearUpgradesButtonTest, StaysOnWhenAskedAndWarnsForMissingStores) {
    // No stores are in this scene: each missing one gives its own warning, and the event is still
    // raised.
    LoadScene("Extras", EventProbes() +
                            R"(, {"name": "Clear", "components": [{"component": "ClearUpgradesButton",
        "disableAfterClear": false, "onCleared": )" +
                            RaiseProbe("cleared") + "}]}");
    EXPECT_TRUE(Find("Clear").IsActiveSelf());
    EXPECT_EQ(Raised(), std::vector<std::string>{"cleared"});
    EXPECT_EQ(log.Count("[ClearUpgradesButton] No PlayerUpgrades; clearing upgrades skipped"), 1);
    EXPECT_EQ(log.Count("[ClearUpgradesButton] No PermanentUnlocks; clearing unlocks skipped"), 1);
}

} // namespace
