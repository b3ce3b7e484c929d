/*
 * Checks a shop item that sells an upgrade with a speed and a jump bonus. As with the unlock item,
 * the first check that applies decides: owned, locked, too little money, bought. A purchase has to
 * reach three places: the balance, the upgrade store and the bonus fields of the player in the
 * same scene. The other tests cover the buy button, which is unusable while the prerequisite is
 * unmet or cannot be checked.
 */
#include "ProgressionFixture.h"

#include "engine/ui/Button.h"
#include "game/player/HorrorPlayerController.h"
#include "game/progression/MoneyManager.h"
#include "game/progression/PlayerUpgrades.h"
#include "game/progression/ShopUpgradeItem.h"

using namespace game;

namespace {

class ShopUpgradeItemTest : public progression_test::ProgressionTest {
protected:
    // The shop: "speed_2" at 50 for +0.25 speed and +0.5 jump, with its buy button, and the player.
    void OpenShop(const std::string& required) {
        const std::string item =
            R"({"name": "SpeedItem", "components": [{"component": "ShopUpgradeItem",
            "upgradeId": "speed_2", "requiredUpgradeId": ")" +
            required +
            R"(", "cost": 50, "speedBonus": 0.25, "jumpBonus": 0.5, "buyButton": "BuyButton",
            "onPurchaseSuccess": )" +
            RaiseProbe("success") + R"(, "onPurchaseFailed": )" + RaiseProbe("failed") +
            R"(, "onAlreadyOwned": )" + RaiseProbe("owned") + R"(, "onLocked": )" + RaiseProbe("locked") +
            "}]}";
        // This button has no onClick entry: the tests call the item directly and use the button
        // just to read whether it can be pressed.
        const std::string button = R"({"name": "BuyButton", "components": [{"component": "Button"}]})";
        const std::string player =
            R"({"name": "Player", "components": [{"component": "HorrorPlayerController"}]})";
        LoadScene("Shop", EventProbes() + "," + item + "," + button + "," + player);
    }
    ShopUpgradeItem& Item() { return *Find("SpeedItem").GetComponent<ShopUpgradeItem>(); }
    HorrorPlayerController& Player() { return *Find("Player").GetComponent<HorrorPlayerController>(); }
};

struct Order {
    const char* name;
    bool alreadyOwned;
    const char* required;
    bool requiredOwned;
    int balance;
    const char* raised;
    int balanceAfter;
};

class ShopUpgradeOrderTest : public ShopUpgradeItemTest, public ::testing::WithParamInterface<Order> {};

TEST_P(ShopUpgradeOrderTest, TheFirstCheckThatAppliesDecides) {
    const Order& c = GetParam();
    LoadScene("Boot", StoresEntry());
    // The reference is kept across the change to the shop scene, which works because the store
    // outlives the Boot scene.
    PlayerUpgrades& upgrades = *PlayerUpgrades::Instance;
    // Bonuses of 1 differ from the item's 0.25 and 0.5 on purpose: an owned upgrade must show as
    // exactly 1, and a wrongly repeated purchase would show as 1.25 and 1.5.
    if (c.alreadyOwned) upgrades.AddUpgrade("speed_2", 1, 1);
    // Zero bonuses keep the totals clear, so after BoughtWithPrerequisite the player holds the
    // item's own 0.25 and 0.5.
    if (c.requiredOwned) upgrades.AddUpgrade(c.required, 0, 0);
    MoneyManager::Instance->AddMoney(c.balance);
    OpenShop(c.required);
    const engine::Ref<engine::GameObject> item = Find("SpeedItem");

    Item().OnBuyButtonPressed();
    const bool bought = std::string(c.raised) == "success";
    EXPECT_EQ(Raised(), std::vector<std::string>{c.raised});
    EXPECT_EQ(MoneyManager::Instance->CurrentMoney(), c.balanceAfter);
    EXPECT_EQ(upgrades.HasUpgrade("speed_2"), bought || c.alreadyOwned);
    // Comparing floats exactly works here because 0.25, 0.5 and 1 have exact binary forms.
    EXPECT_EQ(Player().upgradeSpeedBonus, bought ? 0.25f : c.alreadyOwned ? 1.0f : 0.0f);
    EXPECT_EQ(Player().upgradeJumpBonus, bought ? 0.5f : c.alreadyOwned ? 1.0f : 0.0f);
    EXPECT_EQ(!item, bought) << "only a purchase removes the item";
}

// At a price of 50, a balance of 49 is refused, 50 leaves 0 and 80 leaves 30. The first two rows
// both lack the prerequisite and differ in ownership, which decides between "owned" and "locked".
INSTANTIATE_TEST_SUITE_P(
    Cases, ShopUpgradeOrderTest,
    ::testing::Values(Order{"OwnedBeforeLocked", true, "speed_1", false, 0, "owned", 0},
                      Order{"LockedEvenWithMoney", false, "speed_1", false, 100, "locked", 100},
                      Order{"NotEnoughMoney", false, "", false, 49, "failed", 49},
                      Order{"BoughtWithoutPrerequisite", false, "", false, 50, "success", 0},
                      Order{"BoughtWithPrerequisite", false, "speed_1", true, 80, "success", 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopUpgradeItemTest, AnUnmetPrerequisiteMakesTheBuyButtonUnusable) {
    LoadScene("Boot", StoresEntry());
    OpenShop("speed_1");
    EXPECT_FALSE(Find("BuyButton").GetComponent<engine::Button>()->interactable);
}

// Without a store the prerequisite cannot be confirmed, so the button stays locked. The warnings
// are counted after both the opening and the press: each text must appear once over the two.
TEST_F(ShopUpgradeItemTest, WithoutTheStoresThePressIsSkippedAndTheButtonLocked) {
    OpenShop("speed_1");
    EXPECT_FALSE(Find("BuyButton").GetComponent<engine::Button>()->interactable);
    Item().OnBuyButtonPressed();
    EXPECT_TRUE(Raised().empty());
    EXPECT_EQ(log.Count("[ShopUpgradeItem] No PlayerUpgrades; prerequisite check skipped"), 1);
    EXPECT_EQ(log.Count("[ShopUpgradeItem] No PlayerUpgrades; purchase skipped"), 1);
}

} // namespace
