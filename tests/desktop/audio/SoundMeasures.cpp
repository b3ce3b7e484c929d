#include "SoundMeasures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sound_tests {
namespace {

constexpr double Pi = std::numbers::pi;

double Db(double power) {
    return power > 0 ? 10 * std::log10(power) : -200;
}

// Energy of the sound after the filter, per channel summed.
template <class MakeFilter>
double FilteredEnergy(const Sound& sound, MakeFilter make) {
    double sum = 0;
    for (const auto& channel : sound.channels) {
        Biquad filter = make();
        for (float x : channel) {
            const double y = filter(x);
            sum += y * y;
        }
    }
    return sum;
}

double Energy(const Sound& sound) {
    double sum = 0;
    for (const auto& channel : sound.channels)
        for (float x : channel)
            sum += double(x) * x;
    return sum;
}

// The two stages of the K-weighting: a high shelf of about +4 dB above 1.7 kHz (the head), and a
// high-pass at 38 Hz. The analogue prototype, taken to `rate` by the bilinear transform.
Biquad Shelf(double rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(Pi * f0 / rate), vh = std::pow(10.0, gainDb / 20),
                 vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

Biquad RlbHighPass(double rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(Pi * f0 / rate), a0 = 1 + k / q + k * k;
    return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

} // namespace

Biquad Biquad::HighPass(double hz, double rate) {
    const double k = std::tan(Pi * hz / rate), q = std::numbers::sqrt2 / 2, a0 = 1 + k / q + k * k;
    return {1 / a0, -2 / a0, 1 / a0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

Biquad Biquad::LowPass(double hz, double rate) {
    const double k = std::tan(Pi * hz / rate), q = std::numbers::sqrt2 / 2, a0 = 1 + k / q + k * k;
    return {k * k / a0, 2 * k * k / a0, k * k / a0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

double Biquad::operator()(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

Sound Sound::FromInterleaved(const std::vector<std::int16_t>& samples, int channelCount, int rate) {
    Sound sound;
    sound.rate = rate;
    sound.channels.assign(static_cast<std::size_t>(channelCount), {});
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channelCount);
    for (auto& channel : sound.channels)
        channel.reserve(frames);
    for (std::size_t i = 0; i < frames * static_cast<std::size_t>(channelCount); ++i)
        sound.channels[i % static_cast<std::size_t>(channelCount)].push_back(float(samples[i]) / 32768);
    return sound;
}

Sound Sound::Slice(double from, double to) const {
    Sound part;
    part.rate = rate;
    const auto begin = std::min(Frames(), static_cast<std::size_t>(std::max(0.0, from) * rate));
    const auto end = std::min(Frames(), static_cast<std::size_t>(std::max(0.0, to) * rate));
    for (const auto& channel : channels)
        part.channels.emplace_back(channel.begin() + long(begin),
                                   channel.begin() + long(std::max(begin, end)));
    return part;
}

double DcOffset(const Sound& sound) {
    double sum = 0;
    std::size_t count = 0;
    for (const auto& channel : sound.channels) {
        for (float x : channel)
            sum += x;
        count += channel.size();
    }
    return count ? sum / double(count) : 0;
}

double PeakDb(const Sound& sound) {
    double peak = 0;
    for (const auto& channel : sound.channels)
        for (float x : channel)
            peak = std::max(peak, double(std::abs(x)));
    return Db(peak * peak);
}

double ShareBelow(const Sound& sound, double hz) {
    const double total = Energy(sound);
    return total > 0 ? FilteredEnergy(sound, [&] { return Biquad::LowPass(hz, sound.rate); }) / total : 0;
}

double ShareAbove(const Sound& sound, double hz) {
    const double total = Energy(sound);
    return total > 0 ? FilteredEnergy(sound, [&] { return Biquad::HighPass(hz, sound.rate); }) / total : 0;
}

std::vector<double> KWeightedPower(const Sound& sound, double highPass) {
    std::vector<double> power(sound.Frames(), 0.0);
    for (const auto& channel : sound.channels) {
        Biquad shelf = Shelf(sound.rate), rlb = RlbHighPass(sound.rate);
        Biquad speaker = Biquad::HighPass(highPass > 0 ? highPass : 1, sound.rate);
        for (std::size_t i = 0; i < channel.size(); ++i) {
            double y = rlb(shelf(channel[i]));
            if (highPass > 0) y = speaker(y);
            power[i] += y * y;
        }
    }
    return power;
}

double LoudnessOf(const std::vector<double>& power, std::size_t begin, std::size_t end) {
    end = std::min(end, power.size());
    if (end <= begin) return -200;
    double sum = 0;
    for (std::size_t i = begin; i < end; ++i)
        sum += power[i];
    return -0.691 + Db(sum / double(end - begin));
}

double IntegratedLoudness(const Sound& sound) {
    const std::vector<double> power = KWeightedPower(sound);
    const auto block = static_cast<std::size_t>(0.4 * sound.rate), hop = block / 4;
    std::vector<double> blocks; // mean square of each block
    for (std::size_t start = 0; start + block <= power.size(); start += hop) {
        double sum = 0;
        for (std::size_t i = start; i < start + block; ++i)
            sum += power[i];
        blocks.push_back(sum / double(block));
    }
    const auto gatedMean = [&](double gate) {
        double sum = 0;
        std::size_t count = 0;
        for (double z : blocks)
            if (-0.691 + Db(z) > gate) {
                sum += z;
                ++count;
            }
        return count ? sum / double(count) : 0.0;
    };
    const double absolute = gatedMean(-70);
    if (absolute <= 0) return -200;
    return -0.691 + Db(gatedMean(-0.691 + Db(absolute) - 10));
}

double TruePeakDb(const Sound& sound) {
    // Four phases of a windowed sinc, 12 taps each.
    constexpr int Factor = 4, Taps = 12;
    double kernel[Factor][Taps];
    for (int phase = 0; phase < Factor; ++phase)
        for (int tap = 0; tap < Taps; ++tap) {
            const double t = (tap - Taps / 2 + 1) - double(phase) / Factor;
            const double sinc = t == 0 ? 1 : std::sin(Pi * t) / (Pi * t);
            const double window = 0.5 + 0.5 * std::cos(Pi * t / (Taps / 2 + 1));
            kernel[phase][tap] = sinc * window;
        }
    double peak = 0;
    for (const auto& channel : sound.channels)
        for (std::size_t i = Taps; i < channel.size(); ++i)
            for (int phase = 0; phase < Factor; ++phase) {
                double y = 0;
                for (int tap = 0; tap < Taps; ++tap)
                    y += kernel[phase][tap] * channel[i - static_cast<std::size_t>(tap)];
                peak = std::max(peak, std::abs(y));
            }
    return Db(peak * peak);
}

double LongestSilence(const Sound& sound) {
    std::size_t longest = 0, run = 0;
    for (std::size_t i = 0; i < sound.Frames(); ++i) {
        const bool silent = std::all_of(sound.channels.begin(), sound.channels.end(),
                                        [i](const std::vector<float>& c) { return c[i] == 0; });
        run = silent ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return sound.rate ? double(longest) / sound.rate : 0;
}

} // namespace sound_tests
