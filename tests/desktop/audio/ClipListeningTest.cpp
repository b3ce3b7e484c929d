// Every shipped clip measured as a listener would judge it, against a table of what it is: no offset and
// no rumble in any; physical sounds with a body and a transient a small speaker can play; lengths and
// peaks as the clips were made.
#include "SoundMeasures.h"

#include "desktop/audio/SoundFile.h"
#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace sound_tests {
namespace {

enum class Kind {
    Ambience, // a room's bed, looped
    Loop,     // a looped sound of a thing (a drone, chains, a motor)
    Physical, // something struck, stepped on or shut
    Cue,      // a warning, a voice, an interface sound
};

struct Expected {
    Kind kind;
    double seconds;
};

const std::map<std::string, Expected> Clips = {
    {"BatteryCollect", {Kind::Cue, 0.5}},    {"CameramanChase", {Kind::Loop, 4}},
    {"CameramanSpawn", {Kind::Cue, 1}},      {"ChairGetUp", {Kind::Physical, 0.7}},
    {"ChairSit", {Kind::Physical, 0.8}},     {"DoorBang", {Kind::Physical, 0.6}},
    {"DoorClose", {Kind::Physical, 0.9}},    {"DoorOpen", {Kind::Physical, 0.9}},
    {"EnemyAppear", {Kind::Cue, 1.2}},       {"EnemyAttack", {Kind::Cue, 1.5}},
    {"EnemyChains", {Kind::Loop, 4}},        {"EnemyChase", {Kind::Loop, 6}},
    {"EnemyDeathSting", {Kind::Cue, 3}},     {"EnemyPing", {Kind::Cue, 0.4}},
    {"EnemyScream", {Kind::Cue, 8.5}},       {"EnemyThud", {Kind::Physical, 0.8}},
    {"FlashDisable", {Kind::Cue, 1.2}},      {"FlashHit", {Kind::Cue, 0.4}},
    {"FlashRecover", {Kind::Cue, 1.5}},      {"FlashShutter", {Kind::Physical, 0.4}},
    {"FlashWarning", {Kind::Cue, 0.8}},      {"Footstep1", {Kind::Physical, 0.3}},
    {"Footstep2", {Kind::Physical, 0.3}},    {"Footstep3", {Kind::Physical, 0.3}},
    {"MenuAmbience", {Kind::Ambience, 12}},  {"NightChime", {Kind::Cue, 2.5}},
    {"NightHangUp", {Kind::Physical, 0.8}},  {"NightKnock", {Kind::Physical, 1.5}},
    {"NightPhoneRing", {Kind::Cue, 4}},      {"NightStatic", {Kind::Ambience, 12}},
    {"PowerCollect", {Kind::Cue, 0.5}},      {"PowerOut", {Kind::Physical, 3}},
    {"RoomTone", {Kind::Ambience, 10}},      {"SirenHum", {Kind::Loop, 6}},
    {"SirenSeen", {Kind::Cue, 2.5}},         {"TimeStopActivate", {Kind::Cue, 1.2}},
    {"TimeStopFrozenLoop", {Kind::Loop, 4}}, {"TimeStopResume", {Kind::Cue, 1.5}},
    {"WeeperScream", {Kind::Cue, 1.1}},      {"WeeperShuffle", {Kind::Loop, 2}},
    {"WeeperStare", {Kind::Cue, 3}},         {"WeeperWhoosh", {Kind::Cue, 0.9}},
};

TEST(ClipListening, EveryClipIsCleanAndReadsAsWhatItIs) {
    engine::Runtime world;
    const auto folder = world.ScenesRoot() / "assets" / "sounds";
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".ogg") continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        ++files;
        const auto expected = Clips.find(name);
        ASSERT_NE(expected, Clips.end()) << "a clip the table does not know: say what it is";
        std::string error;
        const auto decoded = desktop::SoundFile::Decode(entry.path(), error);
        ASSERT_TRUE(decoded) << error;
        const Sound sound = Sound::FromInterleaved(decoded->samples, decoded->channels, decoded->sampleRate);
        EXPECT_NEAR(sound.Seconds(), expected->second.seconds, 0.01);
        // A falling sweep once came out of the synthesiser as a constant offset: heard as nothing.
        EXPECT_LE(std::abs(DcOffset(sound)), 0.01);
        EXPECT_LE(ShareBelow(sound, 20), 0.2);
        EXPECT_LE(PeakDb(sound), -1.0);
        EXPECT_GE(PeakDb(sound), expected->second.kind == Kind::Ambience ? -24 : -20) << "too quiet to mix";
        if (expected->second.kind == Kind::Physical) {
            EXPECT_GE(ShareAbove(sound, 150), 0.25);
        }
    }
    EXPECT_EQ(files, Clips.size()) << "a clip of the table has no file";
}

// The measures themselves, on sounds whose answers are known.
TEST(ClipListening, TheMeasuresGiveTheKnownAnswers) {
    const int rate = 48000;
    const auto tone = [&](double hz, double amplitude, double offset, double seconds) {
        Sound sound;
        sound.rate = rate;
        sound.channels.assign(2, {});
        for (int i = 0; i < int(seconds * rate); ++i)
            for (auto& channel : sound.channels)
                channel.push_back(float(offset + amplitude * std::sin(2 * 3.14159265358979 * hz * i / rate)));
        return sound;
    };
    const Sound full = tone(1000, 1, 0, 5);
    // A full-scale 1 kHz sine reads -3.01 LUFS in one channel, 0 in two; half of it 6 dB less.
    EXPECT_NEAR(IntegratedLoudness(full), 0, 0.1);
    EXPECT_NEAR(IntegratedLoudness(tone(1000, 0.5, 0, 5)), -6.02, 0.1);
    EXPECT_NEAR(TruePeakDb(full), 0, 0.1);
    EXPECT_NEAR(DcOffset(tone(1000, 0.3, 0.25, 1)), 0.25, 1e-3);
    EXPECT_GT(ShareBelow(tone(5, 0.5, 0, 2), 20), 0.9);
    EXPECT_LT(ShareBelow(tone(1000, 0.5, 0, 1), 20), 0.01);
    EXPECT_GT(ShareAbove(tone(2000, 0.5, 0, 1), 150), 0.95);
    EXPECT_LT(ShareAbove(tone(40, 0.5, 0, 1), 150), 0.1);
    Sound gap = tone(1000, 0.5, 0, 2);
    for (auto& channel : gap.channels)
        std::fill(channel.begin() + rate / 2, channel.begin() + rate, 0.0f);
    EXPECT_NEAR(LongestSilence(gap), 0.5, 0.01);
}

} // namespace
} // namespace sound_tests
