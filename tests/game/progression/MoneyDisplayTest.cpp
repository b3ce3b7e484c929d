/*
 * Checks how a balance becomes label text and when the label on screen is brought up to date. The
 * pure Label function is tested over a table; the component is tested in scenes with and without
 * the money store. The label object holds both the Text and the MoneyDisplay that names it as its
 * target.
 */
#include "ProgressionFixture.h"

#include "engine/ui/Text.h"
#include "game/progression/MoneyDisplay.h"
#include "game/progression/MoneyManager.h"

using namespace game;

namespace {

struct LabelCase {
    const char* prefix;
    int balance;
    const char* text;
};

class MoneyLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(MoneyLabelTest, PrefixThenPlainDecimal) {
    EXPECT_EQ(MoneyDisplay::Label(GetParam().prefix, GetParam().balance), GetParam().text);
}

// The sign belongs to the number, so it follows the prefix. The smallest int is built by
// subtraction because 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(Cases, MoneyLabelTest,
                         ::testing::Values(LabelCase{"$", 120, "$120"}, LabelCase{"$", 0, "$0"},
                                           LabelCase{"$", -20, "$-20"}, LabelCase{"", 1000000, "1000000"},
                                           LabelCase{"Cash: ", -2147483647 - 1, "Cash: -2147483648"}));

class MoneyDisplayTest : public progression_test::ProgressionTest {};

TEST_F(MoneyDisplayTest, ShowsTheBalanceWhenSwitchedOnAndRefreshesEveryFrame) {
    LoadScene("Shop", StoresEntry() + R"(, {"name": "Label", "components": [{"component": "Text"},
        {"component": "MoneyDisplay", "moneyText": "Label"}]})");
    auto& label = *Find("Label").GetComponent<engine::Text>();
    EXPECT_EQ(label.text, "$0");
    MoneyManager::Instance->AddMoney(120);
    // The new balance reaches the text with the next step, not at the moment the money is added.
    EXPECT_EQ(label.text, "$0");
    World().Step(1 / 64.f);
    EXPECT_EQ(label.text, "$120");
}

TEST_F(MoneyDisplayTest, WithoutTheStoreWarnsOnceAndLeavesTheText) {
    LoadScene("Shop", R"({"name": "Label", "components": [{"component": "Text", "text": "-"},
        {"component": "MoneyDisplay", "moneyText": "Label"}]})");
    // Several frames are needed to show that the warning is not repeated each frame.
    World().StepFrames(3);
    EXPECT_EQ(Find("Label").GetComponent<engine::Text>()->text, "-");
    EXPECT_EQ(log.Count("[MoneyDisplay] No MoneyManager; balance not shown"), 1);
}

} // namespace
