// The engine's audio backend on OpenAL Soft: each audio source is an OpenAL source (gain, pitch, loop,
// place relative to the listener, distance rolloff), one-shots play on a pool of OpenAL sources, and
// clips are decoded into OpenAL buffers the first time they play. Either the default output device (the
// window) or the loopback device, which renders each frame's sound into memory as the frames go. What
// stops at once (a source stopped or gone, a voice given up) fades out over FadeSeconds: no click.
#pragma once

#include "desktop/audio/PeakLimiter.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"

#include <AL/alc.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace desktop {

class OpenAlMixer final : public engine::AudioBackend {
public:
    static constexpr int LoopbackRate = 48000;   // Hz, stereo, 16-bit
    static constexpr float CeilingDb = -1.5f;    // the recording's limiter
    static constexpr std::size_t MaxPooled = 64; // one-shot voices sounding at once, over all sources
    static constexpr double MaxRecordSeconds = 60 * 60;
    static constexpr double FadeSeconds = 0.02;
    static constexpr std::int64_t FadeSliceFrames = LoopbackRate / 400; // 2.5 ms
    static constexpr float MaxGain = 16; // a source's gain with its bus and the master level (+24 dB)

    // Where the loopback's sound goes as each frame renders it (a file being written), in place of memory.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void Write(std::span<const std::int16_t> samples) = 0;
    };

    // The default output device; nullptr with `error` set when there is none.
    static std::unique_ptr<OpenAlMixer> OpenDevice(std::string& error);
    // The loopback device: nothing is heard, every frame's sound is kept (Samples).
    static std::unique_ptr<OpenAlMixer> OpenLoopback(std::string& error);
    ~OpenAlMixer() override;
    OpenAlMixer(const OpenAlMixer&) = delete;
    OpenAlMixer& operator=(const OpenAlMixer&) = delete;

    void Advance(double seconds) override;
    void Sync(engine::Audio& audio) override;

    // Loopback: the sound so far, interleaved left and right at LoopbackRate, through the master limiter
    // (it stops growing, with a warning, at MaxRecordSeconds). Empty while a sink takes them.
    const std::vector<std::int16_t>& Samples() const { return samples; }
    // From now on each frame's samples go to `sink` and none are kept.
    void StreamTo(std::unique_ptr<Sink> sink) { streamed = std::move(sink); }
    Sink* GetSink() const { return streamed.get(); }
    bool IsLoopback() const { return loopback; }
    // The output device falls silent in place and later goes on where it stopped (the window lost focus).
    // The loopback device, in step with the frames, needs none of it.
    void SetDevicePaused(bool paused);
    bool IsDevicePaused() const { return devicePaused; }
    // OpenAL sources in use for one-shots, for tests.
    std::size_t PooledVoices() const { return pool.size(); }

private:
    struct Main {
        engine::Ref<engine::AudioSource> owner;
        unsigned source = 0; // OpenAL name, 0 until the clip first plays
        unsigned buffer = 0;
        std::uint64_t playCount = 0;
        std::uint64_t lastVoiceId = 0; // one-shots up to this one have been started
    };
    struct Fading {
        unsigned source = 0;
        float gain = 0;  // when the fade began
        double left = 0; // s
    };
    struct Pooled {
        engine::Ref<engine::AudioSource> owner;
        std::uint64_t id = 0;
        unsigned source = 0;
        std::uint64_t started = 0; // order of starting, to give the oldest up first
    };

    static std::unique_ptr<OpenAlMixer> Open(ALCdevice* device, const int* attributes, bool loopback,
                                             std::string& error);
    OpenAlMixer(ALCdevice* device, ALCcontext* context, bool loopback);
    void MakeCurrent() const;
    unsigned BufferFor(const engine::AudioClip* clip);
    void SyncMain(const engine::AudioSource& source, Main& main);
    void SyncOneShots(const engine::AudioSource& source, Main& main);
    void StartVoice(const engine::AudioSource& source, const engine::AudioSource::Voice& voice,
                    unsigned buffer);
    void Apply(unsigned alSource, const engine::AudioSource& source, float volumeScale,
               engine::Vec3 position) const;
    static void SetRunning(unsigned alSource, bool running);
    // The source is no longer ours to play: it fades out, then is deleted.
    void FadeOut(unsigned alSource);
    void StepFades(double seconds);

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    bool devicePaused = false;
    bool perSourceDistanceModel = false;
    engine::Audio::Listener listener;
    std::array<float, engine::AudioSource::BusCount> busGains{}; // as the audio service last said
    std::unordered_map<const engine::AudioSource*, Main> mains;
    std::vector<Pooled> pool;
    std::vector<Fading> fadings;
    std::uint64_t startedVoices = 0;
    std::map<std::string, unsigned> buffers; // by file path; 0 for a file that would not decode
    std::vector<std::int16_t> samples;
    std::vector<float> rendered; // a slice as OpenAL mixed it
    PeakLimiter limiter{CeilingDb, LoopbackRate};
    std::unique_ptr<Sink> streamed;
    std::vector<std::int16_t> frameSamples; // one slice's, on their way to the sink
    double renderedSeconds = 0;
    std::int64_t renderedFrames = 0;
    bool warnedFull = false;
};

} // namespace desktop
