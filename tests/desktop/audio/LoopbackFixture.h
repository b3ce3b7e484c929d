// A world whose sound goes to OpenAL Soft's loopback device, with its own scenes folder of test tones,
// and the measures the sound tests make on what was rendered.
#pragma once

#include "desktop/audio/AudioOutput.h"
#include "desktop/audio/OpenAlMixer.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <unistd.h>

namespace sound_tests {

constexpr float Frame = 1.0f / 64.0f;
constexpr int Rate = desktop::OpenAlMixer::LoopbackRate;

// A scenes folder of our own, removed afterwards.
struct ScratchScenes {
    std::filesystem::path root;
    ScratchScenes() {
        static std::atomic<int> counter{0};
        root = std::filesystem::temp_directory_path() /
               ("afterhours-sound-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root / "assets");
    }
    ~ScratchScenes() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(root / "assets" / name, std::ios::binary) << bytes;
    }
};

// Mono 16-bit samples of a sine at `amplitude` for `on` seconds, then silence up to `seconds`.
inline std::vector<std::int16_t> Tone(float seconds, float frequency, float on, float amplitude = 0.5f) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * Rate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / Rate;
        if (t < on)
            samples[i] =
                static_cast<std::int16_t>(32767 * amplitude * std::sin(2 * std::numbers::pi * frequency * t));
    }
    return samples;
}

class LoopbackTest : public ::testing::Test {
public:
    ScratchScenes scenes;
    engine::Runtime world{Options(scenes.root)};
    desktop::OpenAlMixer* mixer = nullptr;

    LoopbackTest() {
        std::string error;
        auto loopback = desktop::OpenAlMixer::OpenLoopback(error);
        EXPECT_TRUE(loopback) << error;
        mixer = loopback.get();
        Audio().SetBackend(std::move(loopback));
        engine::GameObject& camera = world.CreateObject("Camera");
        camera.SetTag(engine::Camera::MainCameraTag);
        camera.AddComponent<engine::Camera>();
    }

    static engine::WorldOptions Options(const std::filesystem::path& root) {
        engine::WorldOptions options;
        options.scenesRoot = root;
        options.loadProject = false;
        return options;
    }
    engine::Audio& Audio() { return world.GetSystem<engine::Audio>(); }

    // A clip asset over a tone file written for it.
    engine::AudioClip& Clip(const std::string& name, float seconds, float frequency = 1000, float on = -1) {
        scenes.Put(name + ".wav",
                   desktop::EncodeWav(Tone(seconds, frequency, on < 0 ? seconds : on), 1, Rate));
        scenes.Put(name + ".json", R"({"type": "AudioClip", "file": ")" + name + R"(.wav"})");
        std::string error;
        engine::AudioClip* clip = world.Assets().Load<engine::AudioClip>(name, &error);
        EXPECT_NE(clip, nullptr) << error;
        return *clip;
    }
    engine::AudioSource& Source(const std::string& name, engine::AudioClip& clip, engine::Vec3 position = {},
                                float blend = 0) {
        engine::GameObject& object = world.CreateObject(name);
        object.GetTransform().SetPosition(position);
        auto& source = object.AddComponent<engine::AudioSource>();
        source.playOnAwake = false;
        source.clip = &clip;
        source.spatialBlend = blend;
        return source;
    }
    void Run(double seconds) { world.StepSeconds(seconds, Frame); }

    const std::vector<std::int16_t>& Samples() const { return mixer->Samples(); }
    double Seconds() const { return double(Samples().size()) / 2 / Rate; }
    // Root mean square of both channels over [from, to) s of the recording, 0..1.
    double Rms(double from, double to) const { return RmsOf(Samples(), from, to); }
    static double RmsOf(const std::vector<std::int16_t>& samples, double from, double to) {
        const auto begin = std::min(samples.size(), static_cast<std::size_t>(from * Rate) * 2);
        const auto end = std::min(samples.size(), static_cast<std::size_t>(to * Rate) * 2);
        if (end <= begin) return 0;
        double sum = 0;
        for (std::size_t i = begin; i < end; ++i)
            sum += double(samples[i]) * samples[i];
        return std::sqrt(sum / double(end - begin)) / 32768;
    }
    // The time of the last sample louder than `level` (0..1), or -1.
    double LastSoundAt(double level = 0.01) const {
        for (std::size_t i = Samples().size(); i-- > 0;)
            if (std::abs(Samples()[i]) > level * 32768) return double(i / 2) / Rate;
        return -1;
    }
};

} // namespace sound_tests
