// The seeded draw sequence every office layout is built from: a subtractive generator on a table of 55
// words, reproduced exactly (seeding, step and draws) so a seed always gives the same office.
#pragma once

#include <array>
#include <cstdint>

namespace game {

// Plain computation: no platform calls, no state outside the object, one caller at a time.
class SubtractiveRandom {
public:
    static constexpr std::int32_t Modulus = 2147483647; // 2^31 - 1
    static constexpr std::int32_t SeedingConstant = 161803398;
    static constexpr double UnitFactor = 1.0 / 2147483647.0; // the stored factor, not a division per draw

    explicit SubtractiveRandom(std::int32_t seed);

    // Draws
    // One step of the state: an integer in 0 .. 2147483646.
    std::int32_t DrawRaw();
    // DrawRaw times the stored factor: [0, 1).
    double DrawUnit();
    // 0 .. n - 1 (0 for n of 0 or 1), always one draw. A negative n throws std::invalid_argument before
    // any draw, leaving the state as it was.
    std::int32_t DrawBelow(std::int32_t n);

    // State, for checks of the step itself
    // Position the last draw wrote (0 before the first draw), then 1 .. 55.
    int FirstIndex() const { return first; }
    // Position the last draw subtracted (21 before the first draw), then 1 .. 55.
    int SecondIndex() const { return second; }
    // Positions 0 .. 55; position 0 is never used.
    const std::array<std::int32_t, 56>& Table() const { return table; }

private:
    std::array<std::int32_t, 56> table{};
    int first = 0;
    int second = 21;
};

} // namespace game
