#include "game/tools/SubtractiveRandom.h"

#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

namespace game {
namespace {

// Two's-complement 32-bit arithmetic, done in unsigned so that wrap-around is defined: seeds above the
// seeding constant overflow on purpose and the wrapped words are the sequence.
std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// A difference brought back into range once; the result is not tested again.
std::int32_t SubtractFolded(std::int32_t a, std::int32_t b) {
    std::int32_t r = WrapSub(a, b);
    if (r < 0) r = WrapAdd(r, SubtractiveRandom::Modulus);
    return r;
}

} // namespace

SubtractiveRandom::SubtractiveRandom(std::int32_t seed) {
    const std::int32_t subtraction =
        seed == std::numeric_limits<std::int32_t>::min() ? Modulus : std::abs(seed);
    std::int32_t mj = WrapSub(SeedingConstant, subtraction); // negative for large seeds, left so
    table[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        const int p = (21 * i) % 55;
        table[p] = mk;
        mk = SubtractFolded(mj, mk);
        mj = table[p];
    }
    for (int pass = 0; pass < 4; ++pass)
        for (int i = 1; i < 56; ++i)
            table[i] = SubtractFolded(table[i], table[1 + (i + 30) % 55]);
    first = 0;
    second = 21;
}

std::int32_t SubtractiveRandom::DrawRaw() {
    if (++first >= 56) first = 1;
    if (++second >= 56) second = 1;
    std::int32_t r = WrapSub(table[first], table[second]);
    if (r == Modulus) r = Modulus - 1;
    if (r < 0) r = WrapAdd(r, Modulus);
    table[first] = r;
    return r;
}

double SubtractiveRandom::DrawUnit() {
    return DrawRaw() * UnitFactor;
}

std::int32_t SubtractiveRandom::DrawBelow(std::int32_t n) {
    if (n < 0)
        throw std::invalid_argument("DrawBelow: n must not be negative (got " + std::to_string(n) + ")");
    return static_cast<std::int32_t>(DrawUnit() * n);
}

} // namespace game
