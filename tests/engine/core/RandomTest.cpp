/*
 * Checks the seeded sequences of Random, the bounds of its int, float and point draws, and the
 * script of fixed values that can replace them. Exact comparisons work by seeding immediately
 * before drawing, because an earlier draw would shift what follows. Scripted values form one queue
 * shared by all kinds of draw: a number takes one entry and a point takes one per component. When
 * the queue is empty, draws come from the generator again.
 */
#include "engine/core/Random.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

using engine::LogCapture;
using engine::Random;
using engine::Vec2;
using engine::Vec3;

namespace {

// The generator is process-wide: start every test from a known state and leave no script behind.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override {
        Random::ClearScript();
        Random::Seed(1);
    }
    void TearDown() override { Random::ClearScript(); }
};

// Interleaves int, float and point draws, so a change in how much of the sequence one kind
// consumes shows up in the others. Ints below 1000 convert to float exactly, which keeps the
// vector comparison exact.
std::vector<float> MixedDraws() {
    std::vector<float> out;
    for (int i = 0; i < 20; ++i) {
        out.push_back(static_cast<float>(Random::Range(0, 1000)));
        out.push_back(Random::Value());
        out.push_back(Random::Range(-5.0f, 5.0f));
        out.push_back(Random::InsideUnitSphere().z);
    }
    return out;
}

} // namespace

TEST_F(RandomTest, SameSeedSameSequence) {
    Random::Seed(42);
    const std::vector<float> first = MixedDraws();
    Random::Seed(42);
    EXPECT_EQ(MixedDraws(), first);
    Random::Seed(43);
    EXPECT_NE(MixedDraws(), first);
}

// Saved replays depend on this sequence; it follows the derivation documented in Random.h.
TEST_F(RandomTest, SeededSequenceIsPinned) {
    Random::Seed(12345);
    const std::vector<int> expected = {53, 58, 47, 94, 29, 11, 33, 80};
    for (int value : expected)
        EXPECT_EQ(Random::Range(0, 100), value);

    // Reseeding puts the floats on the same first draws as the ints above: 0.5388 goes with 53,
    // 0.5816 with 58 and 0.4785 with 47.
    Random::Seed(12345);
    EXPECT_EQ(Random::Value(), 0.538890779f);
    EXPECT_EQ(Random::Value(), 0.581685722f);
    EXPECT_EQ(Random::Value(), 0.478554934f);

    // A span of 3 * 2^30 rejects a quarter of the raw draws, so this pins the rejection step too.
    Random::Seed(12345);
    const int low = std::numeric_limits<int>::min();
    // Adding 2^31 to the first value gives 1735888701, which is 0.5389 of the span and matches the
    // 53 above. The second lies at 0.117, matching the sixth int, 11: the four draws between them
    // (58, 47, 94, 29) were rejected.
    const std::vector<int> wide = {-411594947, -1769503027, -1064991410, 437888298,
                                   -312345040, -53428910,   138849187,   -760594129};
    for (int value : wide)
        EXPECT_EQ(Random::Range(low, 1073741824), value);
}

// These seeds make the first raw draw's top 24 bits all ones and all zeros.
TEST_F(RandomTest, GeneratorReachesBothFloatEnds) {
    struct Case {
        std::uint32_t seed;
        float value, inRange;
    };
    for (const Case& c : std::vector<Case>{{19333426, 1.0f, 4.0f}, {3054910, 0.0f, 2.0f}}) {
        Random::Seed(c.seed);
        EXPECT_EQ(Random::Value(), c.value);
        // Value() used up the special first draw, so the seed is set again to give Range the same
        // one. A draw of 1 must land exactly on the upper bound: 2 + 1 * (4 - 2) = 4.
        Random::Seed(c.seed);
        EXPECT_EQ(Random::Range(2.0f, 4.0f), c.inRange);
    }
}

TEST_F(RandomTest, RangeIntCoversMinToBelowMax) {
    struct Case {
        int min, max;
    };
    // The upper bound is exclusive, so {-3, 3} has six results, -3 to 2, and {7, 8} only one. With
    // at most ten possible values, 2000 draws are enough to expect every one, and the set size
    // proves none was missed.
    for (const Case& c : std::vector<Case>{{0, 5}, {-3, 3}, {7, 8}, {-1000000, -999990}}) {
        SCOPED_TRACE(c.min);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min));
    }
    // The full int span does not overflow.
    std::set<bool> signs;
    // The span here is 2^32 - 1, too large for an int. Seeing both signs shows the draws are not
    // stuck in one half.
    for (int i = 0; i < 64; ++i)
        signs.insert(Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()) < 0);
    EXPECT_EQ(signs.size(), 2u);
}

TEST_F(RandomTest, EmptyIntRangeReturnsMin) {
    EXPECT_EQ(Random::Range(4, 4), 4);
    // A maximum below the minimum counts as empty too and gives the first argument, unlike the
    // float overload, which accepts reversed bounds.
    EXPECT_EQ(Random::Range(4, -10), 4);
    // An empty range still takes its scripted entry: the 9 is used up although the result can only
    // be 4. Later entries therefore stay lined up with the calls they were written for.
    Random::Script({9});
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::ScriptRemaining(), 0u);
}

TEST_F(RandomTest, FloatDrawsStayInsideInclusiveRange) {
    for (int i = 0; i < 2000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        const float r = Random::Range(-2.5f, 7.0f);
        ASSERT_GE(r, -2.5f);
        ASSERT_LE(r, 7.0f);
        const float reversed = Random::Range(3.0f, 1.0f);
        ASSERT_GE(reversed, 1.0f);
        ASSERT_LE(reversed, 3.0f);
    }
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
    // The width of this range exceeds the largest float, so a plain max - min would become
    // infinity and spoil the result.
    const float wide = Random::Range(-std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    EXPECT_TRUE(std::isfinite(wide));
}

TEST_F(RandomTest, ScriptedValuesAreClampedIntoTheRange) {
    struct Case {
        double scripted;
        int intResult;     // Range(0, 10)
        float floatResult; // Range(2.0f, 4.0f)
        float valueResult; // Value()
    };
    // Ints drop the fraction and stop at 9, because 10 is excluded, while floats may reach their
    // upper bound. So 3.5 gives 3, 3.5 and 1 in the three draws. The 1e300 row fits neither int
    // nor float, so it needs clamping before the conversion.
    for (const Case& c : std::vector<Case>{{0, 0, 2, 0},
                                           {1, 1, 2, 1},
                                           {3.5, 3, 3.5f, 1},
                                           {0.25, 0, 2, 0.25f},
                                           {4, 4, 4, 1},
                                           {9.99, 9, 4, 1},
                                           {10, 9, 4, 1},
                                           {-7, 0, 2, 0},
                                           {1e300, 9, 4, 1}}) {
        SCOPED_TRACE(c.scripted);
        Random::Script({c.scripted, c.scripted, c.scripted});
        EXPECT_EQ(Random::Range(0, 10), c.intResult);
        EXPECT_EQ(Random::Range(2.0f, 4.0f), c.floatResult);
        EXPECT_EQ(Random::Value(), c.valueResult);
    }
}

TEST_F(RandomTest, ScriptIsConsumedThenGeneratorResumes) {
    Random::Seed(7);
    // Reference values from the plain generator, compared below with what it gives once the script
    // has run out.
    const int g0 = Random::Range(0, 1000000);
    const int g1 = Random::Range(0, 1000000);

    Random::Seed(7);
    // Each entry is read in the units of the call that takes it: 5 is the int itself, and 1.0 is
    // the result in 0 to 10, not a fraction of that range.
    Random::Script({5, 0.5, 1.0});
    EXPECT_EQ(Random::ScriptRemaining(), 3u);
    EXPECT_EQ(Random::Range(0, 1000000), 5);
    EXPECT_EQ(Random::ScriptRemaining(), 2u);
    EXPECT_EQ(Random::Value(), 0.5f);
    EXPECT_EQ(Random::Range(0.0f, 10.0f), 1.0f);
    EXPECT_EQ(Random::ScriptRemaining(), 0u);
    // The scripted draws did not advance the generator.
    EXPECT_EQ(Random::Range(0, 1000000), g0);
    EXPECT_EQ(Random::Range(0, 1000000), g1);

    Random::Script({1, 2, 3});
    Random::Script({8}); // replaces
    EXPECT_EQ(Random::ScriptRemaining(), 1u);
    Random::ClearScript();
    EXPECT_EQ(Random::ScriptRemaining(), 0u);
}

TEST_F(RandomTest, NaNInScriptIsReportedAndDrawsTheLowEnd) {
    LogCapture log;
    Random::Script({std::nan(""), std::nan(""), std::nan("")});
    // The count is checked before any draw, so the report comes from Script itself, once for each
    // bad entry.
    EXPECT_EQ(log.CountContaining("NaN"), 3);
    EXPECT_EQ(Random::Range(3, 9), 3);
    EXPECT_EQ(Random::Range(-1.0f, 1.0f), -1.0f);
    EXPECT_EQ(Random::Value(), 0.0f);
}

TEST_F(RandomTest, InsideUnitSphereAndCircleStayInside) {
    Vec3 sum(0);
    for (int i = 0; i < 2000; ++i) {
        const Vec3 p = Random::InsideUnitSphere();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        ASSERT_LE(glm::length(Random::InsideUnitCircle()), 1.0f + 1e-6f);
        sum += p;
    }
    // Not collapsed onto a point or a side.
    EXPECT_LT(glm::length(sum / 2000.0f), 0.1f);
}

TEST_F(RandomTest, ScriptedPointsTakeTheirComponents) {
    Random::Script({0.5, -0.25, 0.125, 0.3, -0.4});
    EXPECT_EQ(Random::InsideUnitSphere(), Vec3(0.5f, -0.25f, 0.125f));
    EXPECT_EQ(Random::InsideUnitCircle(), Vec2(0.3f, -0.4f));

    // Components are clamped to [-1,1], then a point outside the ball is pulled back onto it.
    Random::Script({1, 0, -7});
    const Vec3 p = Random::InsideUnitSphere();
    EXPECT_NEAR(p.x, 0.70710678f, 1e-6f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_NEAR(p.z, -0.70710678f, 1e-6f);

    LogCapture log;
    // One entry cannot fill three components. The shortfall is logged, yet the point still obeys
    // the unit bound and the single entry is consumed.
    Random::Script({0.5});
    const Vec3 partial = Random::InsideUnitSphere();
    EXPECT_EQ(log.CountContaining("ran out after 1 of 3"), 1);
    EXPECT_LE(glm::length(partial), 1.0f + 1e-6f);
    EXPECT_EQ(Random::ScriptRemaining(), 0u);
}
