#include "LoopbackFixture.h"

#include "desktop/audio/SoundFile.h"
#include "engine/audio/OggHeader.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include <unistd.h>

namespace sound_tests {
namespace {

using desktop::SoundFile;

class ClipLoadTest : public LoopbackTest {};

// What the libraries print to the process's stderr while it lives.
class StderrCapture {
public:
    StderrCapture() : file(std::tmpfile()), saved(::dup(2)) {
        std::fflush(stderr);
        ::dup2(::fileno(file), 2);
    }
    ~StderrCapture() {
        Restore();
        std::fclose(file);
    }
    std::string Text() {
        Restore();
        std::rewind(file);
        std::string text;
        for (int c; (c = std::fgetc(file)) != EOF;)
            text.push_back(static_cast<char>(c));
        return text;
    }

private:
    void Restore() {
        if (saved < 0) return;
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        saved = -1;
    }
    std::FILE* file;
    int saved;
};

std::string ShippedBytes(const char* name) {
    std::ifstream in(std::filesystem::path(AFTERHOURS_SOURCE_DIR) / "scenes" / "assets" / "sounds" / name,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(ClipLoadTest, TheLengthComesFromTheFile) {
    scenes.Put("Half.wav", desktop::EncodeWav(Tone(0.5f, 440, 0.5f), 1, Rate));
    scenes.Put("Half.json", R"({"type": "AudioClip", "file": "Half.wav", "length": 9})");
    std::string error;
    engine::AudioClip* clip = world.Assets().Load<engine::AudioClip>("Half", &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_FLOAT_EQ(clip->length, 0.5f);
    EXPECT_EQ(clip->GetChannels(), 1);
}

TEST_F(ClipLoadTest, ABadSoundFileFailsTheLoadNamingTheAssetAndTheFile) {
    struct Case {
        const char* name;
        const char* file;
        std::string bytes; // written as the file when not empty
        const char* why;
    };
    const std::string wav = desktop::EncodeWav(Tone(0.1f, 440, 0.1f), 1, Rate);
    const Case cases[] = {
        {"Missing", "sounds/Missing.ogg", "", "no such file"},
        {"Text", "Text.ogg", "this is not a sound", ""},
        {"Cut", "Cut.wav", wav.substr(0, 30), ""},
        {"Empty", "Empty.wav", desktop::EncodeWav({}, 1, Rate), ""},
        {"Surround", "Surround.wav", desktop::EncodeWav(std::vector<std::int16_t>(600), 6, Rate), "channels"},
        {"Outside", "../../etc/passwd", "", "not a path inside the assets folder"},
        {"Absolute", "/etc/passwd", "", "not a path inside the assets folder"},
        // libsndfile cannot find the end of an Ogg stream cut short and says its length is unknown.
        {"CutOgg", "CutOgg.ogg", ShippedBytes("CameramanChase.ogg").substr(0, 6000),
         "cut short or unreadable"},
        // Bytes an MPEG decoder would half take (and print about) are refused before any decoder sees them.
        {"Mpeg", "Mpeg.ogg", std::string("\xff\xfb\x90\x64") + std::string(4000, '\x55'), "not a WAV"},
    };
    StderrCapture printed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty()) scenes.Put(c.file, c.bytes);
        scenes.Put(std::string(c.name) + ".json",
                   std::string(R"({"type": "AudioClip", "file": ")") + c.file + R"("})");
        std::string error;
        EXPECT_EQ(world.Assets().Load<engine::AudioClip>(c.name, &error), nullptr);
        EXPECT_NE(error.find(std::string("asset '") + c.name + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    EXPECT_EQ(printed.Text(), "") << "the load's error is the one message";
}

TEST_F(ClipLoadTest, ALinkLeadingOutsideTheAssetsFolderIsRefused) {
    const std::string wav = desktop::EncodeWav(Tone(0.1f, 440, 0.1f), 1, Rate);
    std::ofstream(scenes.root / "Outside.wav", std::ios::binary) << wav;
    scenes.Put("Inside.wav", wav);
    std::filesystem::create_directories(scenes.root / "assets" / "sounds");
    std::filesystem::create_symlink(scenes.root / "Outside.wav",
                                    scenes.root / "assets" / "sounds" / "Leak.wav");
    std::filesystem::create_symlink("../..", scenes.root / "assets" / "sounds" / "up");
    std::filesystem::create_symlink("../Inside.wav", scenes.root / "assets" / "sounds" / "Near.wav");
    struct Case {
        const char* file;
        bool refused;
    };
    for (const Case c : {Case{"sounds/Leak.wav", true}, Case{"sounds/up/Outside.wav", true},
                         Case{"sounds/Near.wav", false}, Case{"Inside.wav", false}}) {
        SCOPED_TRACE(c.file);
        const std::string name = "Clip" + std::to_string(std::hash<std::string>{}(c.file));
        scenes.Put(name + ".json", std::string(R"({"type": "AudioClip", "file": ")") + c.file + R"("})");
        std::string error;
        engine::AudioClip* clip = world.Assets().Load<engine::AudioClip>(name, &error);
        EXPECT_EQ(clip == nullptr, c.refused) << error;
        if (c.refused) {
            EXPECT_NE(error.find("leads outside the assets folder"), std::string::npos) << error;
        }
    }
}

TEST_F(ClipLoadTest, ASceneWithABadClipFailsToLoad) {
    scenes.Put("Broken.json", R"({"type": "AudioClip", "file": "sounds/Gone.ogg"})");
    world.Scenes().RegisterSceneText(
        "Room",
        R"({"objects": [{"name": "Radio", "components": [{"component": "AudioSource", "clip": "Broken"}]}]})");
    const engine::LoadStatus status = world.Scenes().LoadNow("Room");
    EXPECT_FALSE(status);
    EXPECT_NE(status.message.find("Broken"), std::string::npos) << status.message;
    EXPECT_NE(status.message.find("sounds/Gone.ogg"), std::string::npos) << status.message;
}

TEST(SoundFile, BytesInMemoryReadLikeTheFile) {
    const std::string wav = desktop::EncodeWav(Tone(0.25f, 440, 0.25f), 1, Rate);
    std::string error;
    const auto header = SoundFile::ReadHeaderFromMemory(wav, error);
    ASSERT_TRUE(header) << error;
    EXPECT_FLOAT_EQ(header->length, 0.25f);
    const auto sound = SoundFile::DecodeFromMemory(wav, error);
    ASSERT_TRUE(sound) << error;
    EXPECT_EQ(sound->samples, Tone(0.25f, 440, 0.25f));
    EXPECT_FALSE(SoundFile::DecodeFromMemory(wav.substr(0, 20), error));
}

// Every clip asset the game ships has a sound file, and every one of them wraps round without a click:
// loops because they are made to, one-shots because they start and end in silence.
TEST(ShippedSounds, EveryClipHasASoundThatWrapsWithoutAClick) {
    engine::Runtime world;
    int clips = 0;
    for (const auto& entry : std::filesystem::directory_iterator(world.ScenesRoot() / "assets")) {
        if (entry.path().extension() != ".json") continue;
        std::stringstream text;
        text << std::ifstream(entry.path()).rdbuf();
        if (text.str().find("\"AudioClip\"") == std::string::npos) continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        ++clips;
        std::string error;
        engine::AudioClip* clip = world.Assets().Load<engine::AudioClip>(name, &error);
        ASSERT_NE(clip, nullptr) << error;
        ASSERT_FALSE(clip->GetPath().empty()) << "no sound file";
        EXPECT_GT(clip->length, 0.1f);
        EXPECT_LT(std::filesystem::file_size(clip->GetPath()), 64u * 1024);
        const auto sound = SoundFile::Decode(clip->GetPath(), error);
        ASSERT_TRUE(sound) << error;
        const auto& s = sound->samples;
        std::vector<int> steps;
        for (std::size_t i = 1; i < s.size(); ++i)
            steps.push_back(std::abs(s[i] - s[i - 1]));
        std::sort(steps.begin(), steps.end());
        const int usual = steps[steps.size() * 999 / 1000];
        // Lossy coding leaves the ends a little off zero; a click is a jump far beyond the usual steps.
        EXPECT_LE(std::abs(s.front() - s.back()), std::max(2 * usual, 1000)) << "a click where it wraps";
    }
    EXPECT_GT(clips, 30);
}

// The container's length and format are the full decoder's for every shipped Ogg file, and a file whose
// first or last page does not check out is left to the decoder.
TEST(ShippedSounds, EveryOggFileReadsFromItsContainerAsTheDecoderReadsIt) {
    engine::Runtime world;
    int files = 0;
    std::string damagedBytes;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(world.ScenesRoot() / "assets")) {
        if (entry.path().extension() != ".ogg") continue;
        SCOPED_TRACE(entry.path().string());
        ++files;
        std::stringstream bytes;
        bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        const std::string all = bytes.str();
        std::string error;
        const auto decoder = SoundFile::ReadHeaderFromMemory(all, error);
        ASSERT_TRUE(decoder) << error;
        const auto container = engine::ReadOggVorbisHeader(entry.path());
        ASSERT_TRUE(container);
        EXPECT_EQ(container->channels, decoder->channels);
        EXPECT_EQ(container->sampleRate, decoder->sampleRate);
        EXPECT_EQ(static_cast<float>(static_cast<double>(container->frames) / container->sampleRate),
                  decoder->length);
        const auto header = SoundFile::ReadHeader(entry.path(), error);
        ASSERT_TRUE(header) << error;
        EXPECT_EQ(header->length, decoder->length);
        if (damagedBytes.empty()) damagedBytes = all;
    }
    EXPECT_GT(files, 30);

    const std::string& ok = damagedBytes;
    ASSERT_GT(ok.size(), 200u);
    auto flip = [&](std::size_t at) {
        std::string b = ok;
        b[at] = static_cast<char>(b[at] ^ 0x40);
        return b;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a byte of the first page changed", flip(40)},
        {"a byte of the last page changed", flip(ok.size() - 2)},
        {"cut short", ok.substr(0, ok.size() - 10)},
        {"not Ogg", "RIFF" + ok.substr(4)},
    };
    EXPECT_TRUE(engine::ReadOggVorbisHeader(ok, ok));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(engine::ReadOggVorbisHeader(c.bytes, c.bytes));
    }
}

} // namespace
} // namespace sound_tests
