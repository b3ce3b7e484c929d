/*
 * Pins a seeded integer generator to fixed reference numbers and checks the table positions and
 * scaled draws behind them. RawDraws builds a fresh generator per call, so sequences from two
 * seeds can be compared without shared state, while the other tests keep one generator alive to
 * watch it move. The scaled draws start from seed 42, so their expected values can be traced back
 * to that seed's row in seedCases.
 */
#include "game/tools/SubtractiveRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

using game::SubtractiveRandom;

namespace {

std::vector<std::int32_t> RawDraws(std::int32_t seed, int count) {
    SubtractiveRandom rng(seed);
    std::vector<std::int32_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(rng.DrawRaw());
    return out;
}

// This value has no positive counterpart in 32 bits, so it can't join the negation test and gets a
// test of its own.
constexpr std::int32_t LowestSeed = std::numeric_limits<std::int32_t>::min();

// Reference sequences from a separate implementation of the algorithm, written apart from this one.
struct SeedCase {
    std::int32_t seed;
    // The length of this list also decides how many draws are compared for the seed.
    std::vector<std::int32_t> first;
};

const SeedCase seedCases[] = {
    {0, {1559595546, 1755192844, 1649316166, 1198642031, 442452829, 1200195957, 1945678308, 949569752}},
    {1, {534011718, 237820880, 1002897798, 1657007234, 1412011072, 929393559, 760389092, 2026928803}},
    {42, {1434747710, 302596119, 269548474, 1122627734, 361709742, 563913476, 1555655117, 1101493307}},
    {12345, {143337951, 150666398, 1663795458, 1097663221, 1712597933, 1776631026, 356393799, 1580828476}},
    {161803398, {1639093931, 386245568, 1693263304, 12808401, 104424774, 397011214, 155682087, 1162288123}},
    {161803399, {613510103, 1016357251, 1046844936, 471173604, 1073983017, 126208816, 1117876518, 92163527}},
    // Above the seeding constant the seeding wraps around; without the wrap the third draw would be
    // 527432989.
    {1000000000, {1965755388, 874852998, 527432995, 308392674, 2086242696, 518533828, 1061860702, 552112011}},
    {2147483647,
     {1559595546, 1755192844, 1649316172, 1198642031, 442452829, 1200195955, 1945678308, 949569752}},
};

TEST(SubtractiveRandom, SeedsGiveTheirReferenceSequences) {
    for (const SeedCase& c : seedCases)
        EXPECT_EQ(RawDraws(c.seed, static_cast<int>(c.first.size())), c.first) << "seed " << c.seed;
}

TEST(SubtractiveRandom, SameSeedGivesSameSequenceDrawForDraw) {
    EXPECT_EQ(RawDraws(987654, 500), RawDraws(987654, 500));
    EXPECT_NE(RawDraws(987654, 20), RawDraws(987655, 20));
}

TEST(SubtractiveRandom, SeedAndItsNegationGiveTheSameSequence) {
    // Every seed here can be negated without overflow; even -2147483647 still lies one above
    // LowestSeed.
    for (std::int32_t seed : {1, 42, 12345, 161803399, 1000000000, 2147483647})
        EXPECT_EQ(RawDraws(seed, 200), RawDraws(-seed, 200)) << "seed " << seed;
}

TEST(SubtractiveRandom, LowestSeedDrawsLikeTheHighest) {
    EXPECT_EQ(RawDraws(LowestSeed, 200), RawDraws(2147483647, 200));
    // Eight draws are enough to tell the two apart, but two are not: the rows for 0 and 2147483647
    // first differ at the third draw, 1649316166 against 1649316172.
    EXPECT_NE(RawDraws(LowestSeed, 8), RawDraws(0, 8));
}

TEST(SubtractiveRandom, RawDrawsStayBelowTheModulus) {
    for (std::int32_t seed : {0, 42, 161803399, 2147483647, LowestSeed, -999999999}) {
        SubtractiveRandom rng(seed);
        for (int i = 0; i < 5000; ++i) {
            // ASSERT ends the test at the first bad draw instead of reporting thousands. The upper
            // limit matters to DrawUnit: 2147483646 times UnitFactor is still below 1.
            const std::int32_t r = rng.DrawRaw();
            ASSERT_GE(r, 0) << "seed " << seed << " draw " << i;
            ASSERT_LE(r, 2147483646) << "seed " << seed << " draw " << i;
        }
    }
}

TEST(SubtractiveRandom, LaterDrawsMatchTheReference) {
    const std::vector<std::int32_t> draws = RawDraws(7, 200);
    EXPECT_EQ(draws[54], 1281019260); // the 55th draw
    EXPECT_EQ(draws[55], 1756237474); // the 56th, the first from the rewritten position 1
    // Indices count from zero, so these are the 100th and 200th draws, at position 45 of the
    // second pass and position 35 of the fourth.
    EXPECT_EQ(draws[99], 957573165);
    EXPECT_EQ(draws[199], 2058877438);
}

TEST(SubtractiveRandom, IndicesWrapAtTheEndOfTheTable) {
    SubtractiveRandom rng(7);
    EXPECT_EQ(rng.FirstIndex(), 0);
    EXPECT_EQ(rng.SecondIndex(), 21);
    // Both indices move one step per draw and go from 55 to 1, skipping 0. The second starts at
    // 21, so it reaches 55 after 34 draws; the first starts at 0 and needs 55.
    for (int draw = 1; draw <= 120; ++draw) {
        const std::int32_t r = rng.DrawRaw();
        // A draw is written back into the table at the first index, where later draws use it.
        EXPECT_EQ(rng.Table()[static_cast<std::size_t>(rng.FirstIndex())], r) << "draw " << draw;
        EXPECT_EQ(rng.Table()[0], 0) << "draw " << draw;
        if (draw == 55) {
            EXPECT_EQ(rng.FirstIndex(), 55);
        } else if (draw == 56) {
            EXPECT_EQ(rng.FirstIndex(), 1);
        }
        if (draw == 34) {
            EXPECT_EQ(rng.SecondIndex(), 55);
        } else if (draw == 35) {
            EXPECT_EQ(rng.SecondIndex(), 1);
        }
    }
}

TEST(SubtractiveRandom, UnitDrawIsTheProductWithTheStoredFactor) {
    SubtractiveRandom rng(42);
    EXPECT_DOUBLE_EQ(SubtractiveRandom::UnitFactor, 4.656612875245797e-10);
    // Exact equality is deliberate from here on, as a tolerant comparison would also accept the
    // quotient. The first value is 1434747710, the first raw draw of seed 42, times UnitFactor.
    EXPECT_EQ(rng.DrawUnit(), 0.6681064659115423);
    EXPECT_EQ(rng.DrawUnit(), 0.14090729837348093);
    EXPECT_EQ(rng.DrawUnit(), 0.12551828945312568);
    EXPECT_EQ(rng.DrawUnit(), 0.5227642760252413);
    // The 145th draw of seed 42 is where the product and the quotient differ in the last bit.
    for (int i = 5; i < 145; ++i)
        rng.DrawUnit();
    const double unit = rng.DrawUnit();
    EXPECT_EQ(unit, 0.27944690002102723);
    EXPECT_NE(unit, 600107648 / 2147483647.0);
}

TEST(SubtractiveRandom, DrawBelowScalesAndTruncates) {
    SubtractiveRandom tens(42);
    std::vector<std::int32_t> got;
    for (int i = 0; i < 10; ++i)
        got.push_back(tens.DrawBelow(10));
    // Truncation, not rounding: 0.668 times 10 is 6.68 and gives 6, and 0.1409 times 10 gives 1.
    EXPECT_EQ(got, (std::vector<std::int32_t>{6, 1, 1, 5, 1, 2, 7, 5, 1, 7}));

    SubtractiveRandom large(42);
    got.clear();
    for (int i = 0; i < 5; ++i)
        got.push_back(large.DrawBelow(1000000));
    EXPECT_EQ(got, (std::vector<std::int32_t>{668106, 140907, 125518, 522764, 168434}));
}

TEST(SubtractiveRandom, DrawBelowZeroAndOneStillTakeOneDraw) {
    for (std::int32_t n : {0, 1}) {
        SubtractiveRandom rng(42);
        SubtractiveRandom twin(42);
        // Sixty draws carry both generators past the wrap at draw 56. The closing comparison
        // matches only if DrawBelow used up exactly one raw draw per call, even where the result
        // can only be 0.
        for (int i = 0; i < 60; ++i) {
            EXPECT_EQ(rng.DrawBelow(n), 0);
            twin.DrawRaw();
        }
        EXPECT_EQ(rng.DrawRaw(), twin.DrawRaw()) << "n " << n;
    }
}

TEST(SubtractiveRandom, NegativeBoundIsRefusedBeforeAnyDraw) {
    SubtractiveRandom rng(42);
    rng.DrawRaw();
    EXPECT_THROW(rng.DrawBelow(-1), std::invalid_argument);
    EXPECT_THROW(rng.DrawBelow(LowestSeed), std::invalid_argument);
    // One draw was taken before the refused calls, so an index still at 1 shows that neither of
    // them moved it.
    EXPECT_EQ(rng.FirstIndex(), 1);
    EXPECT_EQ(rng.DrawRaw(), 302596119); // the second draw of seed 42, as if nothing happened
}

} // namespace
