#include "desktop/audio/OpenAlMixer.h"

#include "desktop/audio/SoundFile.h"
#include "engine/core/Log.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <dlfcn.h>

namespace desktop {
namespace {

float Clamp(float value, float low, float high) {
    return std::isfinite(value) ? std::clamp(value, low, high) : low;
}

// ALSA's own error handler takes this shape.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// A missing sound card is the game's one warning line: OpenAL Soft and the ALSA library it loads would
// each print their own lines first. A log level the user set for OpenAL stays.
void QuietSoundLibraries() {
    static const bool done = [] {
        ::setenv("ALSOFT_LOGLEVEL", "0", 0);
        // OpenAL loads ALSA at run time; set its handler in the same library, when there is one.
        if (void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
            using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
            using SetHandler = int (*)(Handler);
            if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
                set(IgnoreAlsaError);
            // Kept loaded: the handler must outlive every use of the library.
        }
        return true;
    }();
    (void)done;
}

} // namespace

std::unique_ptr<OpenAlMixer> OpenAlMixer::OpenDevice(std::string& error) {
    QuietSoundLibraries();
    return Open(alcOpenDevice(nullptr), nullptr, false, error);
}

std::unique_ptr<OpenAlMixer> OpenAlMixer::OpenLoopback(std::string& error) {
    QuietSoundLibraries();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    // No head-related filters whatever the user's settings say: the same run gives the same samples.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 LoopbackRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    return Open(alcLoopbackOpenDeviceSOFT(nullptr), attributes, true, error);
}

std::unique_ptr<OpenAlMixer> OpenAlMixer::Open(ALCdevice* device, const int* attributes, bool loopback,
                                               std::string& error) {
    if (!device) {
        error = loopback ? "cannot open OpenAL's loopback device" : "no audio output device";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        error =
            loopback ? "OpenAL's loopback device refuses 48 kHz stereo" : "the audio device gave no context";
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlMixer>(new OpenAlMixer(device, context, loopback));
}

OpenAlMixer::OpenAlMixer(ALCdevice* device, ALCcontext* context, bool loopback)
    : device(device), context(context), loopback(loopback) {
    MakeCurrent();
    // Sources are placed relative to the listener, which stays at the origin facing -z.
    alDopplerFactor(0);
    perSourceDistanceModel = alIsExtensionPresent("AL_EXT_source_distance_model");
    if (perSourceDistanceModel) alEnable(AL_SOURCE_DISTANCE_MODEL);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

OpenAlMixer::~OpenAlMixer() {
    MakeCurrent();
    for (auto& [owner, main] : mains)
        if (main.source) alDeleteSources(1, &main.source);
    for (Pooled& voice : pool)
        alDeleteSources(1, &voice.source);
    for (Fading& fading : fadings)
        alDeleteSources(1, &fading.source);
    for (auto& [file, buffer] : buffers)
        if (buffer) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

void OpenAlMixer::MakeCurrent() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
}

void OpenAlMixer::Advance(double seconds) {
    if (!(seconds > 0)) return;
    MakeCurrent();
    if (!loopback) {
        // The device mixes on its own: fades move on a step each frame.
        StepFades(seconds);
        return;
    }
    renderedSeconds += seconds;
    if (renderedSeconds > MaxRecordSeconds) {
        if (!warnedFull)
            engine::Log::Warning("The sound recording stops at " + std::to_string(int(MaxRecordSeconds)) +
                                 " s");
        warnedFull = true;
        return;
    }
    // Whole frames by the running total, so the count never drifts from the time.
    const auto target = static_cast<std::int64_t>(std::llround(renderedSeconds * LoopbackRate));
    if (target <= renderedFrames) return;
    // Slices short enough that a fade is heard as one, not as a step per frame.
    const std::int64_t slice = fadings.empty() ? target - renderedFrames : FadeSliceFrames;
    while (renderedFrames < target) {
        const std::int64_t frames = std::min(slice, target - renderedFrames);
        rendered.resize(static_cast<std::size_t>(frames) * 2);
        alcRenderSamplesSOFT(device, rendered.data(), static_cast<ALCsizei>(frames));
        // Streamed into the file as it goes when a sink takes it, else kept.
        if (streamed) frameSamples.clear();
        limiter.Process(rendered.data(), static_cast<std::size_t>(frames), streamed ? frameSamples : samples);
        if (streamed) streamed->Write(frameSamples);
        renderedFrames += frames;
        StepFades(double(frames) / LoopbackRate);
    }
}

void OpenAlMixer::FadeOut(unsigned alSource) {
    ALfloat gain = 0;
    alGetSourcef(alSource, AL_GAIN, &gain);
    ALint state = 0;
    alGetSourcei(alSource, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING || !(gain > 0)) {
        alDeleteSources(1, &alSource);
        return;
    }
    fadings.push_back({alSource, gain, FadeSeconds});
}

void OpenAlMixer::StepFades(double seconds) {
    std::erase_if(fadings, [seconds](Fading& fading) {
        fading.left -= seconds;
        if (fading.left <= 0) {
            alDeleteSources(1, &fading.source);
            return true;
        }
        alSourcef(fading.source, AL_GAIN, fading.gain * static_cast<float>(fading.left / FadeSeconds));
        return false;
    });
}

unsigned OpenAlMixer::BufferFor(const engine::AudioClip* clip) {
    if (!clip || clip->GetPath().empty()) return 0;
    const std::string file = clip->GetPath().string();
    if (auto it = buffers.find(file); it != buffers.end()) return it->second;
    unsigned buffer = 0;
    std::string why;
    if (auto sound = SoundFile::Decode(clip->GetPath(), why)) {
        alGenBuffers(1, &buffer);
        alBufferData(buffer, sound->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                     sound->samples.data(),
                     static_cast<ALsizei>(sound->samples.size() * sizeof(std::int16_t)), sound->sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            buffer = 0;
            why = "OpenAL refused its samples";
        }
    }
    if (!buffer) engine::Log::Warning("Clip '" + clip->GetName() + "' plays silent: " + file + ": " + why);
    buffers[file] = buffer;
    return buffer;
}

void OpenAlMixer::Apply(unsigned alSource, const engine::AudioSource& source, float volumeScale,
                        engine::Vec3 position) const {
    const float gain = source.mute ? 0.0f
                                   : Clamp(source.volume * volumeScale, 0, 1) *
                                         Clamp(busGains[static_cast<std::size_t>(source.bus)], 0, MaxGain);
    alSourcef(alSource, AL_MAX_GAIN, MaxGain);
    alSourcef(alSource, AL_GAIN, gain);
    if (source.pitch > 0) alSourcef(alSource, AL_PITCH, Clamp(source.pitch, 0.01f, 10));
    alSourcei(alSource, AL_SOURCE_RELATIVE, AL_TRUE);
    const float blend = Clamp(source.spatialBlend, 0, 1);
    if (blend <= 0) {
        // Flat: at the listener, never attenuated.
        alSourcef(alSource, AL_ROLLOFF_FACTOR, 0);
        alSource3f(alSource, AL_POSITION, 0, 0, 0);
        return;
    }
    const engine::Vec3 offset =
        engine::math::Rotate(engine::math::Inverse(listener.rotation), position - listener.position) * blend;
    // Ours is left-handed (+z ahead), OpenAL's right-handed (-z ahead).
    alSource3f(alSource, AL_POSITION, offset.x, offset.y, -offset.z);
    const float minDistance = Clamp(source.minDistance, 0.001f, 1e6f);
    alSourcef(alSource, AL_REFERENCE_DISTANCE, minDistance);
    alSourcef(alSource, AL_MAX_DISTANCE, std::max(minDistance, Clamp(source.maxDistance, 0, 1e6f)));
    alSourcef(alSource, AL_ROLLOFF_FACTOR, 1);
    if (perSourceDistanceModel)
        alSourcei(alSource, AL_DISTANCE_MODEL,
                  source.rolloffMode == engine::AudioSource::Rolloff::Linear ? AL_LINEAR_DISTANCE_CLAMPED
                                                                             : AL_INVERSE_DISTANCE_CLAMPED);
}

void OpenAlMixer::SetRunning(unsigned alSource, bool running) {
    ALint state = 0;
    alGetSourcei(alSource, AL_SOURCE_STATE, &state);
    if (running && state == AL_PAUSED) alSourcePlay(alSource);
    if (!running && state == AL_PLAYING) alSourcePause(alSource);
}

void OpenAlMixer::Sync(engine::Audio& audio) {
    MakeCurrent();
    listener = audio.GetListener();
    for (std::size_t i = 0; i < busGains.size(); ++i)
        busGains[i] = audio.BusGain(static_cast<engine::AudioSource::Bus>(i));
    // Sources that are gone take their sound with them.
    std::erase_if(pool, [this](Pooled& voice) {
        if (voice.owner) return false;
        FadeOut(voice.source);
        return true;
    });
    std::erase_if(mains, [this](auto& entry) {
        if (entry.second.owner) return false;
        if (entry.second.source) FadeOut(entry.second.source);
        return true;
    });
    for (const engine::Ref<engine::AudioSource>& ref : audio.Sources()) {
        if (!ref) continue;
        const engine::AudioSource& source = *ref;
        if (!source.HasVoices() && !mains.contains(&source)) continue;
        Main& main = mains[&source];
        if (!main.owner) main.owner = ref;
        SyncMain(source, main);
        SyncOneShots(source, main);
    }
}

void OpenAlMixer::SyncMain(const engine::AudioSource& source, Main& main) {
    const unsigned buffer = source.IsClipStarted() ? BufferFor(source.clip.Get()) : 0;
    if (!buffer) {
        // Sources are few (a few hundred per device): only a sounding clip holds one.
        if (main.source) FadeOut(main.source);
        main.source = 0;
        main.buffer = 0;
        return;
    }
    if (!main.source) alGenSources(1, &main.source);
    Apply(main.source, source, 1, source.MainPosition());
    alSourcei(main.source, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);
    if (main.buffer != buffer || main.playCount != source.PlayCount()) {
        // A new start, or a restart of the clip that plays: from where the source says it is.
        alSourceStop(main.source);
        alSourcei(main.source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcef(main.source, AL_SEC_OFFSET, std::max(0.0f, source.time));
        alSourcePlay(main.source);
        main.buffer = buffer;
        main.playCount = source.PlayCount();
    }
    SetRunning(main.source, source.IsRunning());
}

void OpenAlMixer::SyncOneShots(const engine::AudioSource& source, Main& main) {
    const auto& voices = source.OneShots();
    // Voices the source no longer has (stopped, ended, or pushed out by newer ones) fall silent.
    std::erase_if(pool, [&](Pooled& pooled) {
        if (pooled.owner.Get() != &source) return false;
        const bool kept = std::any_of(voices.begin(), voices.end(),
                                      [&](const engine::AudioSource::Voice& v) { return v.id == pooled.id; });
        if (kept) {
            const auto& voice =
                *std::find_if(voices.begin(), voices.end(),
                              [&](const engine::AudioSource::Voice& v) { return v.id == pooled.id; });
            Apply(pooled.source, source, voice.volumeScale, source.VoicePosition(voice));
            SetRunning(pooled.source, source.IsRunning());
            return false;
        }
        FadeOut(pooled.source);
        return true;
    });
    for (const engine::AudioSource::Voice& voice : voices) {
        if (voice.id <= main.lastVoiceId) continue;
        main.lastVoiceId = voice.id;
        if (const unsigned buffer = BufferFor(voice.clip.Get()); buffer && voice.time < voice.length)
            StartVoice(source, voice, buffer);
    }
}

void OpenAlMixer::StartVoice(const engine::AudioSource& source, const engine::AudioSource::Voice& voice,
                             unsigned buffer) {
    if (pool.size() >= MaxPooled) {
        // The oldest voice of all gives way.
        auto oldest = std::min_element(
            pool.begin(), pool.end(), [](const Pooled& a, const Pooled& b) { return a.started < b.started; });
        FadeOut(oldest->source);
        pool.erase(oldest);
    }
    Pooled pooled;
    pooled.owner = const_cast<engine::AudioSource*>(&source);
    pooled.id = voice.id;
    pooled.started = ++startedVoices;
    alGenSources(1, &pooled.source);
    if (alGetError() != AL_NO_ERROR) return;
    Apply(pooled.source, source, voice.volumeScale, source.VoicePosition(voice));
    alSourcei(pooled.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(pooled.source, AL_SEC_OFFSET, std::max(0.0f, voice.time));
    alSourcePlay(pooled.source);
    SetRunning(pooled.source, source.IsRunning());
    pool.push_back(pooled);
}

void OpenAlMixer::SetDevicePaused(bool paused) {
    if (loopback || paused == devicePaused) return;
    // Without the extension the sound goes on; the game's state is held all the same.
    if (!alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) return;
    if (paused)
        alcDevicePauseSOFT(device);
    else
        alcDeviceResumeSOFT(device);
    devicePaused = paused;
}

} // namespace desktop
