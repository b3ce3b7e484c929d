/*
 * Checks the money store's arithmetic, its file and the rule that one instance lives at a time.
 * Tests create the store directly, or through a scene when its life across loads matters, then
 * compare the balance in memory with the one on disk. Changes made by AddMoney and by a successful
 * TrySpendMoney are written at once, which is why the tests can read the file straight after the
 * call.
 */
#include "ProgressionFixture.h"

#include "game/progression/MoneyManager.h"

#include <limits>

using game::MoneyManager;

namespace {

class MoneyManagerTest : public progression_test::ProgressionTest {
protected:
    MoneyManager& Store() { return world->CreateObject("Money").AddComponent<MoneyManager>(); }
    int StoredMoney() { return ReadJson(MoneyManager::FileName)["money"].get<int>(); }
};

struct Spend {
    const char* name;
    int balance;
    int amount;
    bool spent;
    int after;
};

class MoneySpendTest : public MoneyManagerTest, public ::testing::WithParamInterface<Spend> {};

TEST_P(MoneySpendTest, SpendsOnlyWhatTheBalanceCovers) {
    const Spend& c = GetParam();
    MoneyManager& money = Store();
    money.AddMoney(c.balance);
    DeleteFile(MoneyManager::FileName); // so that a write shows as a new file
    // HasEnough has to be asked before the spend changes the balance: with 50 of 50 spent, it
    // would afterwards answer for a balance of 0.
    EXPECT_EQ(money.HasEnough(c.amount), c.spent);
    EXPECT_EQ(money.TrySpendMoney(c.amount), c.spent);
    EXPECT_EQ(money.CurrentMoney(), c.after);
    if (c.spent)
        EXPECT_EQ(StoredMoney(), c.after);
    else
        EXPECT_FALSE(ReadFile(MoneyManager::FileName)) << "a refused spend writes nothing";
}

constexpr int Max = std::numeric_limits<int>::max();
constexpr int Min = std::numeric_limits<int>::min();

// A spend subtracts the amount, so 10 - (-20) gives 30, and 10 - Min would be 2147483658, which is
// beyond an int and stops at Max. A balance of -5 does not cover even 0.
INSTANTIATE_TEST_SUITE_P(Cases, MoneySpendTest,
                         ::testing::Values(Spend{"NotEnough", 40, 50, false, 40},
                                           Spend{"ExactlyEnough", 50, 50, true, 0},
                                           Spend{"NegativeAmountAdds", 10, -20, true, 30},
                                           Spend{"ZeroFromZero", 0, 0, true, 0},
                                           Spend{"NegativeBalanceCannotSpendZero", -5, 0, false, -5},
                                           Spend{"HugeNegativeAmountSaturates", 10, Min, true, Max}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoneyManagerTest, AddMoneyTakesEitherSignAndSaturatesAtTheLimits) {
    MoneyManager& money = Store();
    money.AddMoney(10);
    money.AddMoney(-30);
    EXPECT_EQ(money.CurrentMoney(), -20);
    EXPECT_EQ(StoredMoney(), -20);
    // From -20 the first addition gives 2147483627, still in range; the second would overflow and
    // stops at Max.
    money.AddMoney(Max);
    money.AddMoney(Max);
    EXPECT_EQ(money.CurrentMoney(), Max);
    // Max + Min is -1, the next addition would pass the lower limit and stops at Min, and the
    // third shows that it stays there.
    money.AddMoney(Min);
    money.AddMoney(Min);
    money.AddMoney(Min);
    EXPECT_EQ(money.CurrentMoney(), Min);
    EXPECT_EQ(StoredMoney(), Min);
}

TEST_F(MoneyManagerTest, FirstRunWritesAnEmptyRecordAndTheBalanceSurvivesARestart) {
    Store();
    EXPECT_EQ(ReadFile(MoneyManager::FileName), R"({"money":0})");
    MoneyManager::Instance->AddMoney(120);
    Restart();
    EXPECT_EQ(Store().CurrentMoney(), 120);
}

TEST_F(MoneyManagerTest, ALaterCopyDestroysItselfAndTheFirstDoesNotReadTheFileAgain) {
    MoneyManager& first = Store();
    first.AddMoney(5);
    // Changed behind the store's back, so a second reading would show up as 999 in place of 5.
    WriteFile(MoneyManager::FileName, R"({"money":999})");
    MoneyManager& copy = Store();
    EXPECT_FALSE(copy.IsAlive());
    EXPECT_EQ(MoneyManager::Instance.Get(), &first);
    EXPECT_EQ(first.CurrentMoney(), 5);
}

TEST_F(MoneyManagerTest, KeptAcrossSceneLoadsWhileTheSceneCopyDestroysItself) {
    LoadScene("Boot", StoresEntry());
    MoneyManager* first = MoneyManager::Instance.Get();
    first->AddMoney(7);
    // The second scene lists the stores again, so its own MoneyManager meets the one kept from
    // Boot and has to give way.
    LoadScene("Shop", StoresEntry());
    EXPECT_EQ(MoneyManager::Instance.Get(), first);
    EXPECT_EQ(World().FindObjectsOfType<MoneyManager>().size(), 1u);
    EXPECT_EQ(first->CurrentMoney(), 7);
}

} // namespace
