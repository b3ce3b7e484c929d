// The process-wide random generator the game's components draw from: seedable, identical on every
// platform, and scriptable so tests can dictate what the next draws return.
#pragma once

#include "engine/core/Math.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Every call is one draw, whatever its arguments. Not thread-safe: draw from the game thread.
//
// The sequence is fixed by these rules so that a seed replays the same everywhere:
// - The generator is xoshiro128**. Seed(s) runs SplitMix64 from s twice; the first output gives state
//   words 0 (low half) and 1 (high half), the second words 2 and 3. Without a Seed call the state is
//   as after Seed(0).
// - Value() takes the top 24 bits u of one output and returns u / (2^24 - 1), so 0 and 1 both occur.
// - Range(int) maps one output x onto the span n = max - min by Lemire's method: m = x * n (64 bits);
//   while the low 32 bits of m are below 2^32 mod n, draw again; the result is min + (m >> 32).
// - Range(float) takes t = Value() and returns (1 - t) * min + t * max, computed in double.
// - InsideUnitSphere/InsideUnitCircle draw each component as Range(-1.0f, 1.0f) in x, y, z order and
//   start over until the point lies within the unit ball.
class Random {
public:
    // minInclusive when maxExclusive <= minInclusive.
    static int Range(int minInclusive, int maxExclusive);
    // Both ends included; reversed bounds give a value between them.
    static float Range(float minInclusive, float maxInclusive);
    // [0,1], both ends included.
    static float Value();
    static Vec3 InsideUnitSphere();
    static Vec2 InsideUnitCircle();
    // Restarts the generator; any script stays as it is.
    static void Seed(std::uint32_t seed);

    // Replaces any script. Each draw takes the next script value in place of the generator's: Range(int)
    // uses it as the result (rounded down, clamped into [min, max-1]); Range(float) and Value() use it
    // clamped into their range; InsideUnitSphere takes three values (x, y, z) and InsideUnitCircle two,
    // each clamped into [-1,1], then scaled back onto the unit ball if outside it. A NaN value draws as the
    // low end of the range. When the script runs out, draws come from the seeded generator again, which the
    // script never advances.
    static void Script(std::vector<double> values);
    static void ClearScript();
    static std::size_t ScriptRemaining();
};

} // namespace engine
