/*
 * Presses the buy button of a shop item and checks the event raised, the balance left and what is
 * removed from the scene. The fixture loads the stores in a Boot scene and the item in a Shop
 * scene, so the stores have to outlive the scene change. Refs are taken before the press and read
 * as false once their object is destroyed, which is how a removal shows.
 */
#include "ProgressionFixture.h"

#include "game/progression/MoneyManager.h"
#include "game/progression/ShopItem.h"

using namespace game;

namespace {

class ShopItemTest : public progression_test::ProgressionTest {
protected:
    void OpenShop(int cost, bool withVisual) {
        LoadScene("Boot", StoresEntry());
        LoadScene("Shop", EventProbes() + R"(, {"name": "Item", "children": [{"name": "Visual"}],
            "components": [{"component": "ShopItem", "cost": )" +
                              std::to_string(cost) + R"(, "itemVisual": )" +
                              (withVisual ? R"("Item/Visual")" : "null") + R"(, "onPurchaseSuccess": )" +
                              RaiseProbe("success") + R"(, "onPurchaseFailed": )" + RaiseProbe("failed") +
                              "}]}");
    }
    ShopItem& Item() { return *Find("Item").GetComponent<ShopItem>(); }
};

TEST_F(ShopItemTest, NotEnoughMoneyFailsAndKeepsTheItem) {
    OpenShop(50, false);
    // One short of the cost of 50, the closest balance that must still be refused.
    MoneyManager::Instance->AddMoney(49);
    const engine::Ref<engine::GameObject> item = Find("Item");
    Item().OnBuyButtonPressed();
    EXPECT_EQ(Raised(), std::vector<std::string>{"failed"});
    EXPECT_EQ(MoneyManager::Instance->CurrentMoney(), 49);
    EXPECT_TRUE(item);
}

TEST_F(ShopItemTest, AFreeItemAlwaysSucceedsAndRemovesItsOwnObject) {
    OpenShop(0, false);
    const engine::Ref<engine::GameObject> item = Find("Item");
    Item().OnBuyButtonPressed();
    EXPECT_EQ(Raised(), std::vector<std::string>{"success"});
    EXPECT_FALSE(item);
}

// Once the visual is gone the reference reads as unset, so the next purchase removes the item itself.
TEST_F(ShopItemTest, WithAVisualOnlyTheVisualGoesAndTheItemCanBeBoughtAgain) {
    OpenShop(20, true);
    MoneyManager::Instance->AddMoney(50);
    const engine::Ref<engine::GameObject> item = Find("Item"), visual = Find("Visual");
    Item().OnBuyButtonPressed();
    EXPECT_FALSE(visual);
    ASSERT_TRUE(item);
    // The visual is destroyed by now, so this press falls back to the item's own object. Two
    // purchases at 20 take 50 down to 10.
    Item().OnBuyButtonPressed();
    EXPECT_FALSE(item);
    EXPECT_EQ(Raised(), (std::vector<std::string>{"success", "success"}));
    EXPECT_EQ(MoneyManager::Instance->CurrentMoney(), 10);
}

} // namespace
