// The mix a player hears, measured on recordings of the real game as `play --audio-out` makes them: the
// demo night and the office left to itself at a game's loudness with headroom under full scale, every
// threat cue standing clear of the room's bed on a small speaker, and no dead silence anywhere.
#include "LoopbackFixture.h"
#include "SoundMeasures.h"

#include "app/PlayMode.h"
#include "engine/core/Random.h"
#include "engine/input/InputScript.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "game/clocks/WorldTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

namespace sound_tests {
namespace {

constexpr float Step = 1.0f / 60;

// The clips that warn of danger: an enemy appearing, at a door, hitting a shut door, attacking; the
// power going; a door shutting.
const std::set<std::string> ThreatCues = {"EnemyAppear", "EnemyThud", "EnemyAttack", "NightKnock",
                                          "PowerOut",    "DoorClose", "SirenSeen",   "CameramanSpawn"};

struct Recording {
    Sound sound;
    std::vector<engine::PlayRecord> plays;
};

Recording Record(const std::string& scene, const std::string& script, double seconds) {
    const auto data = std::filesystem::temp_directory_path() /
                      ("afterhours-mix-" + scene + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    engine::Random::Seed(app::DemoSeed);
    game::WorldTimer::ResetSceneCarryOver();
    engine::WorldOptions options;
    options.dataFolder = data;
    Recording recording;
    {
        engine::Runtime world(options);
        std::string error;
        auto loopback = desktop::OpenAlMixer::OpenLoopback(error);
        EXPECT_TRUE(loopback) << error;
        if (!loopback) return recording;
        const desktop::OpenAlMixer& mixer = *loopback;
        engine::Audio& audio = world.GetSystem<engine::Audio>();
        audio.SetBackend(std::move(loopback));
        engine::InputScript input;
        if (!script.empty()) {
            EXPECT_TRUE(input.LoadFile(world.ScenesRoot() / script));
        }
        EXPECT_TRUE(world.Scenes().LoadNow(scene));
        while (world.Time().realtimeSinceStartup < seconds) {
            input.Apply(world);
            world.Step(Step);
            // The service keeps only the latest plays: take them as they come.
            recording.plays.insert(recording.plays.end(), audio.Plays().begin(), audio.Plays().end());
            audio.ClearPlays();
        }
        recording.sound = Sound::FromInterleaved(mixer.Samples(), 2, Rate);
    }
    std::filesystem::remove_all(data);
    return recording;
}

// What a small speaker makes of it: K-weighted, above 150 Hz.
struct Speaker {
    std::vector<double> power;
    explicit Speaker(const Sound& sound) : power(KWeightedPower(sound, 150)) {}
    double Level(double from, double to) const {
        return LoudnessOf(power, std::size_t(std::max(0.0, from) * Rate),
                          std::size_t(std::max(0.0, to) * Rate));
    }
    // The room's bed before `t`: the quietest 400 ms of the two seconds before it.
    double BedBefore(double t) const {
        double quietest = 1e9;
        for (double from = t - 2; from + 0.4 <= t + 1e-9; from += 0.1)
            quietest = std::min(quietest, Level(from, from + 0.4));
        return quietest;
    }
};

// Each threat cue of the recording stands at least 6 dB over the bed on a small speaker; how many there
// were.
int ExpectThreatsClearOfTheBed(const Recording& recording) {
    const Speaker speaker(recording.sound);
    int cues = 0;
    for (const engine::PlayRecord& play : recording.plays) {
        if (!ThreatCues.contains(play.clip) || play.heldByPause || play.time < 2) continue;
        // Heard from the next frame's sound on, for as long as the clip lasts (a second at most).
        const double from = play.time + Step, to = from + (play.clip == "PowerOut" ? 1.0 : 0.5);
        if (to > recording.sound.Seconds()) continue;
        const double margin = speaker.Level(from, to) - speaker.BedBefore(play.time);
        std::printf("[mix]   %7.2f s %-15s %+5.1f dB over the bed\n", play.time, play.clip.c_str(), margin);
        EXPECT_GE(margin, 6) << play.clip << " at " << play.time << " s";
        ++cues;
    }
    return cues;
}

void ExpectAGamesMix(const Recording& recording, const char* what) {
    SCOPED_TRACE(what);
    const Sound& sound = recording.sound;
    ASSERT_GT(sound.Seconds(), 10);
    const double integrated = IntegratedLoudness(sound), peak = TruePeakDb(sound);
    std::printf("[mix] %s: %.1f LUFS integrated, true peak %.1f dBTP\n", what, integrated, peak);
    EXPECT_NEAR(integrated, -18, 3);
    EXPECT_LE(peak, -1);
    EXPECT_LE(LongestSilence(sound), 0.5);
    EXPECT_GT(ExpectThreatsClearOfTheBed(recording), 0);
}

TEST(NightMix, TheDemoNightIsAtAGamesLoudnessWithEveryThreatClearOfTheBed) {
    ExpectAGamesMix(Record("Startup", app::DemoScript, app::DemoSeconds), "the demo night");
}

TEST(NightMix, EveryPlaceThePlayerReachesHasABedAndNoDeadSilence) {
    // The basement opens on the phone, whose pause holds every other sound but the room's tone.
    for (const char* scene : {"NewMainMenu", "Shop", "Story", "Extras", "Basement", "LivingRoom", "Trial"}) {
        SCOPED_TRACE(scene);
        const Recording recording = Record(scene, "", 8);
        EXPECT_LE(LongestSilence(recording.sound.Slice(0.5, 8)), 0.5);
        EXPECT_GT(IntegratedLoudness(recording.sound), -45);
    }
}

TEST(NightMix, ThePowerGoingIsHeardOverTheBed) {
    // Both doors shut at once drain the supply in a few seconds.
    const Recording recording = Record("Office", "../docs/power-out.input", 20);
    const auto out = std::find_if(recording.plays.begin(), recording.plays.end(),
                                  [](const engine::PlayRecord& play) { return play.clip == "PowerOut"; });
    ASSERT_NE(out, recording.plays.end()) << "the power did not go";
    EXPECT_GT(ExpectThreatsClearOfTheBed(recording), 0);
}

TEST(NightMix, TheOfficeLeftToItselfIsTooAndNeverSilent) {
    ExpectAGamesMix(Record("Office", "demo/stand-still.input", 200), "the office standing still");
}

} // namespace
} // namespace sound_tests
