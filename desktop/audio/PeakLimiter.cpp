#include "desktop/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace desktop {

PeakLimiter::PeakLimiter(float ceilingDb, int rate)
    : ceiling(std::pow(10.0f, ceilingDb / 20)), attack(1 - std::exp(-5.0f / Lookahead)),
      release(1 - std::exp(-1.0f / (0.08f * static_cast<float>(rate)))) {}

void PeakLimiter::Process(const float* in, std::size_t frames, std::vector<std::int16_t>& out) {
    for (std::size_t i = 0; i < frames; ++i) {
        const float left = in[2 * i], right = in[2 * i + 1];
        const std::array<float, 2> leaving = delay[next];
        delay[next] = {left, right};
        peaks[next] = std::max(std::abs(left), std::abs(right));
        next = (next + 1) % delay.size();
        // The gain that the loudest frame still to go out needs.
        const float loudest = *std::max_element(peaks.begin(), peaks.end());
        const float target = loudest > ceiling ? ceiling / loudest : 1.0f;
        gain += (target - gain) * (target < gain ? attack : release);
        for (float sample : leaving) {
            float limited = sample * gain;
            // The smoothing may still be on its way down: never past the ceiling.
            limited = std::clamp(limited, -ceiling, ceiling);
            out.push_back(static_cast<std::int16_t>(std::lround(limited * 32767)));
        }
    }
}

} // namespace desktop
