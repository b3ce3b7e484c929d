/*
 * Checks when collected money may be seen again, first as a pure function of two times, then
 * through a MoneyData component in a loaded scene. The scene tests move the world's real-time
 * clock, collect through the control object and look at whether the separate Cash object is on.
 * Reloading the scene matters in them, because the component decides about showing the money once
 * per load.
 */
#include "ProgressionFixture.h"

#include "game/progression/MoneyData.h"
#include "game/progression/MoneySaveSystem.h"

#include <optional>

using game::MoneyData;
using game::MoneySaveSystem;

namespace {

struct Window {
    std::optional<float> collectedAt;
    float now;
    bool shown;
};

class MoneyWindowTest : public ::testing::TestWithParam<Window> {};

TEST_P(MoneyWindowTest, HiddenWithin180SecondsShownFrom180) {
    EXPECT_EQ(MoneyData::IsShown(GetParam().collectedAt, GetParam().now), GetParam().shown);
}

// The edge is inclusive: 279.9 - 100 = 179.9 stays hidden, while 280 - 100 = 180 shows. With 500
// and 20 the difference is -480, which is below 180 and so hidden. Money with no collection time
// is shown.
INSTANTIATE_TEST_SUITE_P(Cases, MoneyWindowTest,
                         ::testing::Values(Window{std::nullopt, 0, true}, Window{100, 100, false},
                                           Window{100, 279.9f, false}, Window{100, 280, true},
                                           Window{100, 5000, true},
                                           Window{500, 20, false} /* a later time from an earlier run */));

class MoneyDataTest : public progression_test::ProgressionTest {
protected:
    // The office's money: a control that collects it, the money object itself starting as given.
    void LoadOffice(bool moneyActive) {
        LoadScene("Office", std::string(R"({"name": "Cash", "active": )") + (moneyActive ? "true" : "false") +
                                R"(}, {"name": "Control", "components": [{"component": "MoneyData",
                                   "moneyID": "desk_cash", "moneyObject": "Cash"}]})");
    }
    bool CashShown() { return Find("Cash").IsActiveSelf(); }
    // Takes a point on the run's clock, not a duration, so the target must not lie behind the
    // present time.
    void StepTo(double realSeconds) {
        World().StepSeconds(realSeconds - World().Time().realtimeSinceStartup, 0.25f);
    }
};

TEST_F(MoneyDataTest, NeverCollectedMoneyIsShownBeforeTheFirstFrame) {
    LoadOffice(false);
    World().Step(1 / 64.f);
    EXPECT_TRUE(CashShown());
}

// Collected at 100. The reload at 200 is 100 seconds later, so money that starts on must go off;
// the one at 280 is 180 seconds later, so money that starts off must come on. The opposite
// starting states prove that the component did the switching.
TEST_F(MoneyDataTest, CollectedMoneyStaysHiddenAcrossReloadsUntil180RealSecondsPass) {
    LoadOffice(true);
    StepTo(100);
    Find("Control").GetComponent<MoneyData>()->CollectMoney();
    EXPECT_FALSE(CashShown());
    World().SetTimeScale(0); // the window runs on real time
    StepTo(200);
    LoadOffice(true);
    World().Step(0.25f);
    EXPECT_FALSE(CashShown());
    StepTo(280);
    LoadOffice(false);
    World().Step(0.25f);
    EXPECT_TRUE(CashShown());
}

TEST_F(MoneyDataTest, TheTestRunsOnceSoHiddenMoneyDoesNotReturnByItself) {
    LoadOffice(true);
    Find("Control").GetComponent<MoneyData>()->CollectMoney();
    // Far more than 180 seconds have passed, but without a new load nothing looks at the window
    // again.
    StepTo(400);
    EXPECT_FALSE(CashShown());
    EXPECT_TRUE(MoneySaveSystem::IsCollected(World(), "desk_cash"));
}

TEST_F(MoneyDataTest, AMissingMoneyObjectStillRecordsTheCollection) {
    LoadScene("Office", R"({"name": "Control", "components": [{"component": "MoneyData", "moneyID": "x"}]})");
    World().Step(1 / 64.f);
    Find("Control").GetComponent<MoneyData>()->CollectMoney();
    EXPECT_TRUE(MoneySaveSystem::IsCollected(World(), "x"));
}

} // namespace
