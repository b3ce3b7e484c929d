// A night of the real game recorded through the loopback device, as `play --audio-out` records it.
#include "LoopbackFixture.h"

#include "engine/input/InputScript.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

namespace sound_tests {
namespace {

constexpr float Step = 1.0f / 60;

// Energy of `frequency` in [from, to) s of the left and right channels summed (Goertzel), per sample.
double EnergyAt(const std::vector<std::int16_t>& samples, double frequency, double from, double to) {
    const double w = 2 * std::numbers::pi * frequency / Rate, k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    const auto begin = std::size_t(from * Rate), end = std::min(samples.size() / 2, std::size_t(to * Rate));
    for (std::size_t i = begin; i < end; ++i) {
        const double x = (double(samples[2 * i]) + samples[2 * i + 1]) / 65536;
        const double s = x + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return (s1 * s1 + s2 * s2 - k * s1 * s2) / double(end - begin);
}

// A night played headless through the loopback device, as `play --audio-out` records it.
std::vector<std::int16_t> Record(engine::World& world, const char* scene, const char* script,
                                 double seconds) {
    std::string error;
    auto loopback = desktop::OpenAlMixer::OpenLoopback(error);
    EXPECT_TRUE(loopback) << error;
    if (!loopback) return {};
    const desktop::OpenAlMixer& mixer = *loopback;
    world.GetSystem<engine::Audio>().SetBackend(std::move(loopback));
    engine::InputScript input;
    EXPECT_TRUE(input.LoadText(script));
    EXPECT_TRUE(world.Scenes().LoadNow(scene));
    while (world.Time().realtimeSinceStartup < seconds) {
        input.Apply(world);
        world.Step(Step);
    }
    return mixer.Samples();
}

TEST(NightSound, TheBasementNightOpensWithThePhoneRinging) {
    engine::Runtime world;
    const auto samples = Record(world, "Basement", "[]", 1.7);
    // The bell phone's two tones stand far above their neighbours while it rings.
    const double ring = EnergyAt(samples, 440, 0.2, 1.6) + EnergyAt(samples, 480, 0.2, 1.6);
    const double beside = EnergyAt(samples, 370, 0.2, 1.6) + EnergyAt(samples, 560, 0.2, 1.6);
    EXPECT_GT(ring, 20 * beside);
}

// The game's own player walking an empty floor: no enemy to end the walk, no wall to stop it.
TEST(NightSound, ThePlayersWalkSoundsEachFootstepAtItsPace) {
    engine::Runtime world;
    world.Scenes().RegisterSceneText("Walk", R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"component": "BoxCollider", "size": [200, 1, 200]}]},
        {"name": "Player", "template": "Player", "position": [0, 0.1, 0]}]})");
    const auto samples = Record(world, "Walk", R"([{"t": 1, "key": "W", "down": true}])", 5);
    // Each footstep the walk played is heard as a step up in the sound at its time.
    std::vector<double> steps;
    for (const engine::PlayRecord& play : world.GetSystem<engine::Audio>().Plays())
        if (play.clip.starts_with("Footstep")) steps.push_back(play.time);
    ASSERT_GE(steps.size(), 6u);
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_NEAR(steps[i] - steps[i - 1], 0.43, 0.1); // the walk's pace, between 0.35 and 0.5 s a step
    for (double t : steps) {
        SCOPED_TRACE(t);
        EXPECT_GT(LoopbackTest::RmsOf(samples, t + Step, t + Step + 0.08),
                  4 * LoopbackTest::RmsOf(samples, t - 0.1, t - 0.02));
    }
}

} // namespace
} // namespace sound_tests
