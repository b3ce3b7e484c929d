#include "LoopbackFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sound_tests {
namespace {

using engine::AudioSource;

class OpenAlMixerTest : public LoopbackTest {};

TEST_F(OpenAlMixerTest, RecordsInStepWithTheFrames) {
    Run(1);
    EXPECT_EQ(Samples().size(), std::size_t(Rate) * 2); // 64 frames of 1/64 s: one second, stereo
}

TEST_F(OpenAlMixerTest, HalfTheVolumeGivesHalfTheLevel) {
    auto& tone = Clip("Tone", 1);
    auto& loud = Source("Loud", tone);
    loud.loop = true;
    loud.Play();
    Run(1);
    loud.volume = 0.5f;
    Run(1);
    const double full = Rms(0.2, 0.9), half = Rms(1.2, 1.9);
    ASSERT_GT(full, 0.1);
    EXPECT_NEAR(half / full, 0.5, 0.01);
}

TEST_F(OpenAlMixerTest, PitchTwoEndsTheClipInHalfItsLength) {
    auto& fast = Source("Fast", Clip("Tone", 1));
    fast.pitch = 2;
    fast.Play();
    Run(1.5);
    // Started with the first frame's end (1/64 s in).
    EXPECT_NEAR(LastSoundAt(), Frame + 0.5, 0.02);
    EXPECT_FALSE(fast.IsPlaying());
}

TEST_F(OpenAlMixerTest, DistanceAttenuatesByTheSourcesRolloffAndFlatSourcesNot) {
    struct Case {
        const char* name;
        float blend;
        AudioSource::Rolloff rolloff;
        float maxDistance;
        float expected; // level at 10 m against the level at 1 m
    };
    const Case cases[] = {
        {"logarithmic", 1, AudioSource::Rolloff::Logarithmic, 500, 0.1f}, // min / distance
        {"linear", 1, AudioSource::Rolloff::Linear, 20, 1 - 9.0f / 19},   // from 1 at min to 0 at max
        {"beyond max", 1, AudioSource::Rolloff::Logarithmic, 5, 0.2f},    // held at its level at 5 m
        {"flat", 0, AudioSource::Rolloff::Logarithmic, 500, 1},
    };
    auto& tone = Clip("Tone", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double start = Seconds();
        auto& source = Source(c.name, tone, {0, 0, 1}, c.blend);
        source.loop = true;
        source.rolloffMode = c.rolloff;
        source.maxDistance = c.maxDistance;
        source.Play();
        Run(0.5);
        source.GetGameObject().GetTransform().SetPosition({0, 0, 10});
        Run(0.5);
        source.Stop();
        Run(0.1);
        const double near = Rms(start + 0.1, start + 0.45), far = Rms(start + 0.6, start + 0.95);
        ASSERT_GT(near, 0.05);
        EXPECT_NEAR(far / near, c.expected, c.expected * 0.03);
    }
}

TEST_F(OpenAlMixerTest, TheListenerFollowsTheMainCamera) {
    // A source on the camera's right is louder on the right, and swaps sides when the camera turns round.
    auto& source = Source("Right", Clip("Tone", 1), {3, 0, 0}, 1);
    source.loop = true;
    source.Play();
    Run(0.5);
    engine::Camera::Main(world)->GetGameObject().GetTransform().SetEulerAngles({0, 180, 0});
    Run(0.5);
    auto channel = [&](double from, double to, int which) {
        double sum = 0;
        for (auto i = std::size_t(from * Rate); i < std::size_t(to * Rate); ++i)
            sum += std::abs(double(Samples()[i * 2 + which]));
        return sum;
    };
    EXPECT_GT(channel(0.1, 0.45, 1), 2 * channel(0.1, 0.45, 0));
    EXPECT_GT(channel(0.6, 0.95, 0), 2 * channel(0.6, 0.95, 1));
}

TEST_F(OpenAlMixerTest, ALoopSoundsPastItsLengthUntilStopped) {
    auto& loop = Source("Loop", Clip("Tone", 0.5f));
    loop.loop = true;
    loop.Play();
    Run(1.5);
    loop.Stop();
    Run(0.5);
    EXPECT_NEAR(Rms(1.0, 1.45) / Rms(0.1, 0.45), 1, 0.02);
    EXPECT_LT(Rms(1.56, 2.0), 0.001);
}

TEST_F(OpenAlMixerTest, StopSilencesTheSourcesOneShots) {
    auto& long_ = Clip("Long", 2);
    auto& source = Source("Shots", long_);
    source.PlayOneShot(&long_);
    source.PlayOneShot(&long_, 0.5f);
    Run(0.5);
    EXPECT_EQ(mixer->PooledVoices(), 2u);
    source.Stop();
    Run(0.5);
    EXPECT_GT(Rms(0.1, 0.45), 0.1);
    EXPECT_LT(Rms(0.56, 1.0), 0.001);
    EXPECT_EQ(mixer->PooledVoices(), 0u);
}

TEST_F(OpenAlMixerTest, APausedSourceResumesWhereItStopped) {
    // Half a second of tone, then silence: a restart would sound the whole half second again.
    auto& phone = Source("Phone", Clip("Burst", 1, 1000, 0.5f));
    phone.Play();
    Run(0.25);
    Audio().SetListenerPaused(true);
    world.SetTimeScale(0);
    Run(1);
    Audio().SetListenerPaused(false);
    world.SetTimeScale(1);
    Run(1);
    EXPECT_LT(Rms(0.3, 1.25), 0.001);
    EXPECT_NEAR(LastSoundAt(), Frame + 0.25 + 1 + 0.25, 0.03);
}

TEST_F(OpenAlMixerTest, AFadedVolumeBringsTheRingDownToSilenceOverTheFade) {
    auto& ring = Source("Ring", Clip("Ring", 1, 440));
    ring.loop = true;
    ring.Play();
    Run(0.5);
    constexpr float fade = 1; // s
    for (float t = 0; t < fade; t += Frame) {
        ring.volume = 1 - t / fade;
        world.Step(Frame);
    }
    ring.volume = 0;
    Run(0.5);
    double last = Rms(0.2, 0.5);
    for (double from = 0.5; from < 1.5; from += 0.25) {
        const double level = Rms(from, from + 0.25);
        EXPECT_LT(level, last) << "at " << from << " s";
        last = level;
    }
    EXPECT_LT(Rms(1.55, 2.0), 0.001);
}

TEST_F(OpenAlMixerTest, OneShotsPastThePoolGiveUpTheOldest) {
    auto& shot = Clip("Shot", 2);
    std::vector<AudioSource*> sources;
    for (std::size_t i = 0; i < desktop::OpenAlMixer::MaxPooled / 8 + 1; ++i) {
        auto& source = Source("Shots " + std::to_string(i), shot);
        for (int k = 0; k < 8; ++k)
            source.PlayOneShot(&shot, 0.1f);
        world.Step(Frame);
    }
    EXPECT_EQ(mixer->PooledVoices(), desktop::OpenAlMixer::MaxPooled);
}

TEST_F(OpenAlMixerTest, WhatStopsAtOnceFadesOutOverTwentyMilliseconds) {
    // A stopped clip, a stopped one-shot and a source whose object is destroyed: each falls from full
    // level to silence in 10 to 30 ms, never within a sample.
    auto& tone = Clip("Tone", 2, 300);
    const auto fallTime = [&](double from) {
        constexpr double window = 0.001;
        const double full = Rms(from + 0.1, from + 0.3);
        double loudUntil = -1, silentFrom = -1;
        for (double t = from + 0.3; t < Seconds() - window && silentFrom < 0; t += window) {
            const double level = Rms(t, t + window);
            if (level >= 0.9 * full) loudUntil = t + window;
            if (level < 0.01 * full) silentFrom = t;
        }
        EXPECT_GT(full, 0.05);
        return silentFrom - loudUntil;
    };
    const std::vector<std::function<void(AudioSource&)>> stops = {
        [](AudioSource& s) { s.Stop(); },
        [](AudioSource& s) { s.Stop(); },
        [this](AudioSource& s) { world.Destroy(s.GetGameObject()); },
    };
    for (std::size_t i = 0; i < stops.size(); ++i) {
        SCOPED_TRACE(i);
        const double start = Seconds();
        auto& source = Source("Cut" + std::to_string(i), tone);
        if (i == 1)
            source.PlayOneShot(&tone);
        else
            source.Play();
        Run(0.5);
        stops[i](source);
        Run(0.2);
        const double fall = fallTime(start);
        EXPECT_GE(fall, 0.010);
        EXPECT_LE(fall, 0.030);
    }
}

TEST_F(OpenAlMixerTest, EachBusPlaysAtItsLevelUnderTheMaster) {
    Audio().SetLevels(
        nlohmann::ordered_json::parse(R"({"master": -6, "buses": {"Ambience": -6, "Threats": 6}})"));
    auto& tone = Clip("Tone", 1);
    const std::pair<AudioSource::Bus, double> cases[] = {
        {AudioSource::Bus::Effects, 0.5}, {AudioSource::Bus::Ambience, 0.25}, {AudioSource::Bus::Threats, 1}};
    double reference = 0;
    for (const auto& [bus, expected] : cases) {
        SCOPED_TRACE(AudioSource::BusNames[static_cast<std::size_t>(bus)]);
        const double start = Seconds();
        auto& source = Source("Bus", tone);
        source.volume = 0.5f;
        source.bus = bus;
        source.Play();
        Run(0.6);
        source.Stop();
        Run(0.1);
        const double level = Rms(start + 0.2, start + 0.5);
        if (reference == 0) reference = level / expected;
        EXPECT_NEAR(level / reference, expected, expected * 0.02);
    }
}

TEST_F(OpenAlMixerTest, ASourceHeardWhereItStartedStaysThereWhenItsObjectIsSentAway) {
    // Both start on the listener's right and are sent to its left in the same moment.
    auto& tone = Clip("Tone", 1);
    const auto rightShare = [&](bool heardWhereStarted) {
        const double start = Seconds();
        auto& source = Source("Hit", tone, {3, 0, 0}, 1);
        source.heardWhereStarted = heardWhereStarted;
        source.Play();
        source.GetGameObject().GetTransform().SetPosition({-3, 0, 0});
        Run(0.5);
        double left = 0, right = 0;
        for (auto i = std::size_t((start + 0.1) * Rate); i < std::size_t((start + 0.4) * Rate); ++i) {
            left += std::abs(double(Samples()[i * 2]));
            right += std::abs(double(Samples()[i * 2 + 1]));
        }
        source.Stop();
        Run(0.1);
        return right / (left + right);
    };
    EXPECT_GT(rightShare(true), 0.66);
    EXPECT_LT(rightShare(false), 0.33);
}

// One short session of a moving 3-D source and a one-shot.
struct Session : LoopbackTest {
    void TestBody() override {}
    std::vector<std::int16_t> Play() {
        auto& tone = Clip("Tone", 0.7f, 523);
        auto& moving = Source("Moving", tone, {2, 0, 4}, 1);
        moving.loop = true;
        moving.Play();
        moving.PlayOneShot(&tone, 0.3f);
        for (int i = 0; i < 64; ++i) {
            moving.GetGameObject().GetTransform().SetPosition({2 - i * 0.1f, 0, 4});
            world.Step(Frame);
        }
        return Samples();
    }
};

TEST(OpenAlMixer, TheSameSessionGivesTheSameSamples) {
    Session first, second;
    const auto samples = first.Play();
    EXPECT_GT(LoopbackTest::RmsOf(samples, 0.1, 0.9), 0.01);
    EXPECT_EQ(samples, second.Play());
}

} // namespace
} // namespace sound_tests
