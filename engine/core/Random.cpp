/*
 * Draws random numbers from one process-wide state that pairs a seeded generator with an optional
 * list of scripted values. A public draw first asks the script for a value and fits it into the
 * requested range; once the script is used up, the draw falls through to the generator. Scripted
 * draws do not touch the generator, so its sequence resumes where it stood. The state is shared
 * without locking, and the order of calls decides what each caller gets.
 */
#include "engine/core/Random.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace engine {
namespace {

// Advances the caller's state by a fixed step and returns a scrambled copy of it, so repeated
// calls on one variable give a sequence.
std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must be 1 to 31: a k of 0 would shift a 32-bit value by 32, which is undefined. The calls here
// use 7 and 11.
std::uint32_t Rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

struct Xoshiro128StarStar {
    std::uint32_t s[4];

    explicit Xoshiro128StarStar(std::uint32_t seed) {
        std::uint64_t sm = seed;
        const std::uint64_t a = SplitMix64(sm);
        const std::uint64_t b = SplitMix64(sm);
        // Distinct SplitMix64 outputs, so the state is never all zero.
        s[0] = static_cast<std::uint32_t>(a);
        s[1] = static_cast<std::uint32_t>(a >> 32);
        s[2] = static_cast<std::uint32_t>(b);
        s[3] = static_cast<std::uint32_t>(b >> 32);
    }

    std::uint32_t Next() {
        // The output comes from s[1] before the state moves on, and t also saves the old s[1]. The
        // lines below depend on each other's results, so reordering them changes every seeded
        // sequence.
        const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
        const std::uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 11);
        return result;
    }
};

struct RandomState {
    Xoshiro128StarStar generator{0};
    std::vector<double> script;
    std::size_t next = 0;

    // Leaves next alone once the script is used up, so next never passes script.size() and
    // ScriptRemaining cannot wrap below zero.
    std::optional<double> TakeScripted() {
        if (next >= script.size()) return std::nullopt;
        return script[next++];
    }
};

RandomState& State() {
    // Built on first use, so a draw made during static initialisation still finds a ready state.
    static RandomState state;
    return state;
}

float GeneratedValue() {
    const std::uint32_t u = State().generator.Next() >> 8;
    return static_cast<float>(static_cast<double>(u) / 16777215.0);
}

// Needs maxExclusive > minInclusive, which Range checks first. For 5 to 15 the span is 10; an
// output of 3000000000 gives m = 30000000000, whose high half is 6, so the result is 11.
int GeneratedInt(int minInclusive, int maxExclusive) {
    auto& generator = State().generator;
    // Subtracted in 64 bits because the distance between two ints can exceed the int range, though
    // it still fits in 32 unsigned bits.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    std::uint64_t m = std::uint64_t{generator.Next()} * span;
    auto low = static_cast<std::uint32_t>(m);
    // The threshold is below span, so a low half of at least span needs no redraw and skips the
    // division. For a span of 10 the threshold is 6, and low halves 0 to 5 are redrawn to keep
    // results evenly spread.
    if (low < span) {
        const std::uint32_t threshold = (0u - span) % span; // 2^32 mod span
        while (low < threshold) {
            m = std::uint64_t{generator.Next()} * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(m >> 32));
}

float GeneratedFloat(float minInclusive, float maxInclusive) {
    const double t = GeneratedValue();
    const double v = (1.0 - t) * minInclusive + t * maxInclusive; // exact ends, no overflow of max - min
    const auto [lo, hi] = std::minmax(minInclusive, maxInclusive);
    return math::Clamp(static_cast<float>(v), lo, hi);
}

float ScriptedFloat(double value, float minInclusive, float maxInclusive) {
    const auto [lo, hi] = std::minmax(minInclusive, maxInclusive);
    // NaN is caught first because clamp would pass it through. Clamping in double before narrowing
    // keeps a value such as 1e300 from overflowing float.
    if (std::isnan(value)) return lo;
    return static_cast<float>(std::clamp(value, static_cast<double>(lo), static_cast<double>(hi)));
}

// Components of a point in the unit ball: scripted ones first, the rest from the generator. A fully
// generated point is rejection-sampled; a scripted one is pulled back onto the ball if outside it.
template <int N>
glm::vec<N, float> InsideUnitBall(const char* name) {
    RandomState& state = State();
    glm::vec<N, float> v(0.0f);
    int scripted = 0;
    for (; scripted < N; ++scripted) {
        const std::optional<double> value = state.TakeScripted();
        if (!value) break;
        v[scripted] = ScriptedFloat(*value, -1.0f, 1.0f);
    }
    // Each rejected attempt uses N more outputs, so one point can advance the generator by a
    // varying amount.
    if (scripted == 0) {
        do {
            for (int i = 0; i < N; ++i)
                v[i] = GeneratedFloat(-1.0f, 1.0f);
        } while (glm::dot(v, v) > 1.0f);
        return v;
    }
    // Redrawing here would throw away the scripted components, so the point is completed once and
    // shortened below if needed: (1, 1, 0) becomes about (0.707, 0.707, 0).
    if (scripted < N) {
        Log::Warning(std::string("Random::") + name + ": the script ran out after " +
                     std::to_string(scripted) + " of " + std::to_string(N) +
                     " values; the rest come from the generator");
        for (int i = scripted; i < N; ++i)
            v[i] = GeneratedFloat(-1.0f, 1.0f);
    }
    const float length = glm::length(v);
    if (length > 1.0f) v /= length;
    return v;
}

} // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    if (const std::optional<double> value = State().TakeScripted()) {
        // The script value is already taken here, so an empty range still uses one up. NaN must
        // not reach the int conversion below, which would be undefined. In Range(0, 3), 7.9 floors
        // to 7 and clamps to 2.
        if (maxExclusive <= minInclusive || std::isnan(*value)) return minInclusive;
        const double v = std::clamp(std::floor(*value), static_cast<double>(minInclusive),
                                    static_cast<double>(maxExclusive) - 1.0);
        return static_cast<int>(v);
    }
    if (maxExclusive <= minInclusive) {
        State().generator.Next(); // still one draw, so later draws do not shift with the arguments
        return minInclusive;
    }
    return GeneratedInt(minInclusive, maxExclusive);
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (const std::optional<double> value = State().TakeScripted())
        return ScriptedFloat(*value, minInclusive, maxInclusive);
    return GeneratedFloat(minInclusive, maxInclusive);
}

float Random::Value() {
    if (const std::optional<double> value = State().TakeScripted()) return ScriptedFloat(*value, 0.0f, 1.0f);
    return GeneratedValue();
}

Vec3 Random::InsideUnitSphere() {
    return InsideUnitBall<3>("InsideUnitSphere");
}

Vec2 Random::InsideUnitCircle() {
    return InsideUnitBall<2>("InsideUnitCircle");
}

void Random::Seed(std::uint32_t seed) {
    State().generator = Xoshiro128StarStar(seed);
}

void Random::Script(std::vector<double> values) {
    // Checked before the move below empties values. NaN entries stay in the script, so later
    // values keep their positions.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (std::isnan(values[i]))
            Log::Warning("Random::Script: value " + std::to_string(i) +
                         " is NaN; it draws as the low end of its range");
    RandomState& state = State();
    state.script = std::move(values);
    state.next = 0;
}

void Random::ClearScript() {
    RandomState& state = State();
    state.script.clear();
    state.next = 0;
}

std::size_t Random::ScriptRemaining() {
    const RandomState& state = State();
    return state.script.size() - state.next;
}

} // namespace engine
