/*
 * Checks a shop item that sells a lasting unlock for a scene object, here a vault door tagged
 * "VaultDoor". A press is decided in a fixed order: already owned, locked behind a required
 * upgrade, too little money, bought. The table test covers each outcome and compares the event,
 * the balance, the door, the store and the item itself. Where stores are used, they come from a
 * Boot scene that must load before the shop opens.
 */
#include "ProgressionFixture.h"

#include "engine/ui/Button.h"
#include "game/progression/MoneyManager.h"
#include "game/progression/PermanentUnlocks.h"
#include "game/progression/PlayerUpgrades.h"
#include "game/progression/ShopUnlockItem.h"

using namespace game;

namespace {

class ShopUnlockItemTest : public progression_test::ProgressionTest {
protected:
    // The shop: an unlock item for "VaultDoor" at 50, its buy button, a vault door that is off.
    void OpenShop(const std::string& required, bool withVisual) {
        const std::string item = R"({"name": "VaultItem", "children": [{"name": "Visual"}],
            "components": [{"component": "ShopUnlockItem", "cost": 50, "requiredUpgradeId": ")" +
                                 required + R"(", "itemVisual": )" +
                                 (withVisual ? R"("VaultItem/Visual")" : "null") +
                                 R"(, "buyButton": "BuyButton",
              "onPurchaseSuccess": )" +
                                 RaiseProbe("success") + R"(, "onPurchaseFailed": )" + RaiseProbe("failed") +
                                 R"(, "onAlreadyOwned": )" + RaiseProbe("owned") + R"(, "onLocked": )" +
                                 RaiseProbe("locked") + "}]}";
        const std::string button = R"({"name": "BuyButton", "components": [{"component": "Button", "onClick":
            [{"target": "VaultItem", "component": "ShopUnlockItem", "operation": "OnBuyButtonPressed"}]}]})";
        const std::string vault = R"({"name": "Vault", "tag": "VaultDoor", "active": false})";
        LoadScene("Shop", EventProbes() + "," + item + "," + button + "," + vault);
    }
    ShopUnlockItem& Item() { return *Find("VaultItem").GetComponent<ShopUnlockItem>(); }
    engine::Button& Button() { return *Find("BuyButton").GetComponent<engine::Button>(); }
};

// One row: the state of the stores before the press, the single event it must raise and the
// balance it must leave.
struct Order {
    const char* name;
    bool alreadyUnlocked;
    const char* required;
    bool requiredOwned;
    int balance;
    const char* raised;
    int balanceAfter;
};

class ShopUnlockOrderTest : public ShopUnlockItemTest, public ::testing::WithParamInterface<Order> {};

TEST_P(ShopUnlockOrderTest, TheFirstCheckThatAppliesDecides) {
    const Order& c = GetParam();
    LoadScene("Boot", StoresEntry());
    // Recorded before the shop loads, so the door that the scene text has off must be on by the
    // end of the test without a purchase.
    if (c.alreadyUnlocked) PermanentUnlocks::Instance->Unlock("VaultDoor");
    // The bonuses are zero because the prerequisite check needs the id alone.
    if (c.requiredOwned) PlayerUpgrades::Instance->AddUpgrade(c.required, 0, 0);
    MoneyManager::Instance->AddMoney(c.balance);
    OpenShop(c.required, false);

    const engine::Ref<engine::GameObject> item = Find("VaultItem");
    Item().OnBuyButtonPressed();
    EXPECT_EQ(Raised(), std::vector<std::string>{c.raised});
    EXPECT_EQ(MoneyManager::Instance->CurrentMoney(), c.balanceAfter);
    const bool bought = std::string(c.raised) == "success";
    EXPECT_EQ(Find("Vault").IsActiveSelf(), bought || c.alreadyUnlocked);
    EXPECT_EQ(PermanentUnlocks::Instance->IsUnlocked("VaultDoor"), bought || c.alreadyUnlocked);
    EXPECT_EQ(!item, bought) << "only a purchase removes the item";
}

// The price is 50: 60 leaves 10, exactly 50 is enough and leaves 0, and 40 is refused untouched.
// OwnedBeforeLocked also lacks its prerequisite, which proves that ownership is checked first.
// LockedEvenWithMoney holds 100, so money cannot be what stops it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShopUnlockOrderTest,
    ::testing::Values(Order{"OwnedBeforeLocked", true, "speed_1", false, 0, "owned", 0},
                      Order{"LockedEvenWithMoney", false, "speed_1", false, 100, "locked", 100},
                      Order{"NotEnoughMoney", false, "speed_1", true, 40, "failed", 40},
                      Order{"BoughtWithoutPrerequisite", false, "", false, 60, "success", 10},
                      Order{"BoughtWithPrerequisite", false, "speed_1", true, 50, "success", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopUnlockItemTest, BuyButtonPurchaseRemovesOnlyTheVisualAndASecondPressIsAlreadyOwned) {
    LoadScene("Boot", StoresEntry());
    MoneyManager::Instance->AddMoney(120);
    OpenShop("", true);
    const engine::Ref<engine::GameObject> item = Find("VaultItem"), visual = Find("Visual");
    ASSERT_TRUE(Button().IsInteractable());
    // Goes through the button's onClick entry in the scene text, not a direct call, so the wiring
    // by object, component and operation name is covered too.
    Button().Press();
    EXPECT_FALSE(visual);
    EXPECT_TRUE(item);
    // The item outlives its visual and can be pressed again, but the unlock is recorded now: no
    // second charge, so 120 - 50 stays at 70.
    Button().Press();
    EXPECT_EQ(Raised(), (std::vector<std::string>{"success", "owned"}));
    EXPECT_EQ(MoneyManager::Instance->CurrentMoney(), 70);
    EXPECT_EQ(ReadFile(PermanentUnlocks::FileName), R"({"unlockedTags":["VaultDoor"]})");
}

TEST_F(ShopUnlockItemTest, BuyButtonFollowsThePrerequisiteWhenSwitchedOnOnly) {
    LoadScene("Boot", StoresEntry());
    OpenShop("speed_1", false);
    EXPECT_FALSE(Button().interactable);
    PlayerUpgrades::Instance->AddUpgrade("speed_1", 0, 0);
    EXPECT_FALSE(Button().interactable) << "no refresh on its own";
    // Switching the item off and on is what makes it work out the button's state again; gaining
    // the upgrade alone leaves the button as it was.
    Item().GetGameObject().SetActive(false);
    Item().GetGameObject().SetActive(true);
    EXPECT_TRUE(Button().interactable);
}

// No Boot scene is loaded here, so no store exists. The press must end in one warning, with no
// event raised and the item left alive.
TEST_F(ShopUnlockItemTest, MissingStoresSkipThePressWithAWarning) {
    OpenShop("", false);
    Item().OnBuyButtonPressed();
    EXPECT_TRUE(Raised().empty());
    EXPECT_EQ(log.Count("[ShopUnlockItem] No PermanentUnlocks; purchase skipped"), 1);
    EXPECT_TRUE(Find("VaultItem").IsAlive());
}

} // namespace
