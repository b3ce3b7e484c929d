// What a listener would say of a sound, in numbers: DC offset, where its energy lies, its peak, and
// the loudness of a mix as broadcast meters give it (K-weighted, gated, in LUFS; true peak from a
// four-times oversampled signal).
#pragma once

#include <cstdint>
#include <vector>

namespace sound_tests {

// A second-order filter section (direct form I).
class Biquad {
public:
    Biquad(double b0, double b1, double b2, double a1, double a2) : b0(b0), b1(b1), b2(b2), a1(a1), a2(a2) {}
    // Butterworth high- and low-pass at `hz`.
    static Biquad HighPass(double hz, double rate);
    static Biquad LowPass(double hz, double rate);
    double operator()(double x);

private:
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// Channels of samples, -1..1.
struct Sound {
    int rate = 0;
    std::vector<std::vector<float>> channels;

    std::size_t Frames() const { return channels.empty() ? 0 : channels[0].size(); }
    double Seconds() const { return rate ? double(Frames()) / rate : 0; }
    // Interleaved 16-bit samples.
    static Sound FromInterleaved(const std::vector<std::int16_t>& samples, int channelCount, int rate);
    // The part from `from` to `to` seconds.
    Sound Slice(double from, double to) const;
};

double DcOffset(const Sound& sound);
double PeakDb(const Sound& sound);
// Share of the energy (0..1) that passes a filter: a Butterworth low-pass at 20 Hz for the rumble, a
// high-pass at 150 Hz for what a small speaker can play.
double ShareBelow(const Sound& sound, double hz);
double ShareAbove(const Sound& sound, double hz);

// K-weighted mean square over the channels (at 48 kHz); with `highPass` > 0 after a Butterworth
// high-pass there as well, as a small speaker hears it.
std::vector<double> KWeightedPower(const Sound& sound, double highPass = 0);
// Loudness in LUFS of a stretch of K-weighted power (ungated).
double LoudnessOf(const std::vector<double>& power, std::size_t begin, std::size_t end);
// Integrated loudness in LUFS: 400 ms blocks every 100 ms, gated at -70 LUFS and 10 LU under the mean.
double IntegratedLoudness(const Sound& sound);
double TruePeakDb(const Sound& sound);
// Stretches of digital silence (every sample zero) longer than `seconds`: the longest one's length.
double LongestSilence(const Sound& sound);

} // namespace sound_tests
