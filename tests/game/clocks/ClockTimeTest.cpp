/*
 * Checks the clock arithmetic and its two text forms without building a world. Tables feed the
 * conversion, stepping and text functions, while a plain test covers the comparison. Besides
 * ordinary times, the tables hold hours and minutes that no clock shows, up to the limits of int,
 * to pin down what happens to unchecked values.
 */
#include "game/shared/ClockTime.h"

#include <gtest/gtest.h>

#include <climits>

using game::clock::Time;

namespace {

struct MinutesCase {
    int hour, minute;
    bool am;
    std::int64_t minutes;
};

class ToMinutesTest : public ::testing::TestWithParam<MinutesCase> {};

TEST_P(ToMinutesTest, CountsFromMidnightWithTwelveAsZero) {
    const MinutesCase c = GetParam();
    EXPECT_EQ(game::clock::ToMinutes(c.hour, c.minute, c.am), c.minutes);
}

// Hour 12 counts as 0 and PM adds 12 hours: 11:59 PM is (11 + 12) * 60 + 59 = 1439. The LL
// suffixes make the expected extremes 64-bit, since 60 * INT_MAX would overflow an int.
INSTANTIATE_TEST_SUITE_P(
    Times, ToMinutesTest,
    ::testing::Values(MinutesCase{12, 0, true, 0}, MinutesCase{12, 59, true, 59}, MinutesCase{1, 0, true, 60},
                      MinutesCase{11, 59, true, 719}, MinutesCase{12, 0, false, 720},
                      MinutesCase{1, 0, false, 780}, MinutesCase{11, 59, false, 1439},
                      MinutesCase{0, 30, true, 30},  // hour 0 counts like 12
                      MinutesCase{13, 0, true, 780}, // other hours unchanged
                      MinutesCase{0, 0, false, 720}, // a record's defaults: noon
                      MinutesCase{INT_MAX, INT_MAX, false, 60LL * (INT_MAX + 12LL) + INT_MAX},
                      MinutesCase{INT_MIN, INT_MIN, true, 60LL * INT_MIN + INT_MIN}));

struct StepCase {
    Time from;
    Time to;
};

class AdvanceMinuteTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(AdvanceMinuteTest, CarriesIntoTheHourAndFlipsAtTwelve) {
    EXPECT_EQ(game::clock::AdvanceMinute(GetParam().from), GetParam().to);
}

// The half of the day flips when the hour arrives at 12, not when it leaves: 11:59 AM becomes
// 12:00 PM, but 12:59 PM becomes 1:00 PM. Hours of 12 or more restart at 1 when the minute
// carries, so INT_MAX is never incremented.
INSTANTIATE_TEST_SUITE_P(
    Steps, AdvanceMinuteTest,
    ::testing::Values(StepCase{{12, 0, true}, {12, 1, true}}, StepCase{{11, 59, true}, {12, 0, false}},
                      StepCase{{11, 59, false}, {12, 0, true}}, StepCase{{12, 59, false}, {1, 0, false}},
                      StepCase{{12, 59, true}, {1, 0, true}}, StepCase{{11, 30, true}, {11, 31, true}},
                      StepCase{{0, 59, true}, {1, 0, true}}, StepCase{{13, 59, false}, {1, 0, false}},
                      StepCase{{3, 75, true}, {4, 0, true}},  // a minute past 59 carries once
                      StepCase{{5, -3, true}, {5, -2, true}}, // unchecked values step without overflow
                      StepCase{{INT_MAX, INT_MAX, true}, {1, 0, true}},
                      StepCase{{INT_MIN, 59, false}, {INT_MIN + 1, 0, false}}));

// The comparison matches minutes since midnight: 3:17 PM is 917 and has passed 0, while 11:58 PM
// is 1438 and falls short of 1439.
TEST(ClockTime, ReachedCountsMinutesOfTheDayWithoutWrapping) {
    EXPECT_TRUE(game::clock::IsTimeReached({12, 0, true}, 12, 0, true));
    EXPECT_TRUE(game::clock::IsTimeReached({3, 17, false}, 12, 0, true));
    EXPECT_FALSE(game::clock::IsTimeReached({11, 58, false}, 11, 59, false));
    EXPECT_TRUE(game::clock::IsTimeReached({11, 59, false}, 11, 59, false));
    // Past midnight the minutes start again from 0, so 11:59 PM is no longer reached.
    EXPECT_FALSE(game::clock::IsTimeReached({12, 0, true}, 11, 59, false));
}

// Both texts are expected from the same time; the older one also takes the AM flag.
struct TextCase {
    int hour, minute;
    bool am;
    const char* night;
    const char* older;
};

class ClockTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ClockTextTest, WritesHourAndTwoDigitMinute) {
    const TextCase c = GetParam();
    EXPECT_EQ(game::clock::NightClockText(c.hour, c.minute), c.night);
    EXPECT_EQ(game::clock::OlderClockText(c.hour, c.minute, c.am), c.older);
}

// The hour is not padded and the minute is filled to at least two digits, so 123 stays whole and
// -5 becomes -05 with the sign in front. INT_MIN has no positive int counterpart, so its row would
// catch a minute negated as an int.
INSTANTIATE_TEST_SUITE_P(
    Texts, ClockTextTest,
    ::testing::Values(TextCase{12, 0, true, "12:00", "12:00 AM"}, TextCase{9, 5, true, "9:05", "9:05 AM"},
                      TextCase{9, 5, false, "9:05", "9:05 PM"}, TextCase{11, 59, false, "11:59", "11:59 PM"},
                      TextCase{0, 0, false, "0:00", "0:00 PM"}, TextCase{7, 123, true, "7:123", "7:123 AM"},
                      TextCase{1, -5, true, "1:-05", "1:-05 AM"},
                      TextCase{-2, INT_MIN, true, "-2:-2147483648", "-2:-2147483648 AM"}));

} // namespace
