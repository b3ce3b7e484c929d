/*
 * Checks that a MoneyPickup credits the money store when its object becomes active, and what
 * happens to the object afterwards. Most tests place an inactive pickup beside the stores and
 * switch it on by hand, so the balance can be read before and after. The others have it active
 * from the load, with and without a store to credit.
 */
#include "ProgressionFixture.h"

#include "game/progression/MoneyManager.h"

using namespace game;

namespace {

class MoneyPickupTest : public progression_test::ProgressionTest {
protected:
    void PlacePickup(const std::string& fields) {
        LoadScene("Office", StoresEntry() + R"(, {"name": "Cash", "active": false,
            "components": [{"component": "MoneyPickup")" +
                                fields + "}]}");
    }
};

TEST_F(MoneyPickupTest, SwitchedOnWithDefaultsCreditsTenAndDisappears) {
    PlacePickup("");
    EXPECT_EQ(MoneyManager::Instance->CurrentMoney(), 0) << "an inactive pickup credits nothing";
    // The pickup destroys its object when switched on, so the test holds a Ref, which turns false
    // then; a plain reference could not be asked.
    const engine::Ref<engine::GameObject> cash = Find("Cash");
    cash->SetActive(true);
    EXPECT_EQ(MoneyManager::Instance->CurrentMoney(), 10);
    EXPECT_FALSE(cash);
}

TEST_F(MoneyPickupTest, KeptPickupCreditsAgainOnEverySwitchOn) {
    PlacePickup(R"(, "amount": 25, "destroyAfterPickup": false)");
    engine::GameObject& cash = Find("Cash");
    // Each round must switch the object off again, because the credit comes with the change to
    // active: 3 x 25 = 75.
    for (int i = 0; i < 3; ++i) {
        cash.SetActive(true);
        cash.SetActive(false);
    }
    EXPECT_EQ(MoneyManager::Instance->CurrentMoney(), 75);
    EXPECT_EQ(ReadJson(MoneyManager::FileName)["money"], 75);
}

TEST_F(MoneyPickupTest, CreatedActiveInTheSameSceneAsTheStoreCredits) {
    // The pickup is listed ahead of the stores on purpose: the credit must not depend on the order
    // of objects in the scene.
    LoadScene("Office", R"({"name": "Cash", "components": [{"component": "MoneyPickup"}]},)" + StoresEntry());
    EXPECT_EQ(MoneyManager::Instance->CurrentMoney(), 10);
}

TEST_F(MoneyPickupTest, WithoutTheStoreItWarnsAndStaysSoTheMoneyIsNotLost) {
    LoadScene("Office", R"({"name": "Cash", "components": [{"component": "MoneyPickup"}]})");
    EXPECT_TRUE(Find("Cash").IsActiveSelf());
    EXPECT_EQ(log.Count("[MoneyPickup] No MoneyManager; pickup skipped"), 1);
}

} // namespace
