// The master bus's limiter on a recording: whatever the mix adds up to, no sample goes past the ceiling.
// It looks a millisecond ahead, so the gain is down before a peak arrives (the output is that much late),
// and lets go over about 80 ms. Interleaved stereo.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace desktop {

class PeakLimiter {
public:
    static constexpr int Lookahead = 48; // frames: 1 ms at 48 kHz

    PeakLimiter(float ceilingDb, int rate);
    // Appends `frames` frames of `in` (-1..1), limited and delayed, to `out` as 16-bit samples.
    void Process(const float* in, std::size_t frames, std::vector<std::int16_t>& out);

private:
    float ceiling;
    float attack;
    float release;
    float gain = 1;
    // The last Lookahead + 1 frames and their peaks; `next` is the oldest, the one that goes out next.
    std::array<std::array<float, 2>, Lookahead + 1> delay{};
    std::array<float, Lookahead + 1> peaks{};
    std::size_t next = 0;
};

} // namespace desktop
