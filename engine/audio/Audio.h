// The audio service: advances every source in real time at the start of each frame, owns the global
// listener pause and keeps a history of what was played, for tests and the headless player. With a
// backend installed (a window's device, a recording), it has the backend sound the sources: the frame's
// sound at the start of each frame, the sources' new state at its end. Without one nothing is heard and
// nothing is spent on it.
//
// The mix: every source goes through one bus (AudioSource::Bus), whose level, and the master level,
// are the project's "audio" settings in dB: {"master": -2, "buses": {"Ambience": -6, "Threats": 0}}.
// A bus left out is at 0 dB; a value that is not a number from -120 to +24 dB is a warning and 0 dB.
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One call that started a sound.
struct PlayRecord {
    std::string source; // the source's object name
    std::string clip;   // the clip's asset name
    float volume = 1;   // the source volume times the one-shot's scale
    bool oneShot = false;
    bool heldByPause = false; // started while the global pause held it silent
    double time = 0;          // real seconds since start
};

class Audio final : public WorldSystem {
public:
    // The history keeps this many recent records; older ones are dropped.
    static constexpr std::size_t MaxPlayRecords = 4096;

    explicit Audio(World& world);

    // Global listener pause: sources that do not ignore it hold their place in silence until it lifts.
    // Kept across scene loads.
    void SetListenerPaused(bool value) { listenerPaused = value; }
    bool IsListenerPaused() const { return listenerPaused; }

    // The listener: where the main camera stands and looks; the origin looking along +z without one.
    struct Listener {
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
    };
    Listener GetListener() const;

    // The backend that sounds the sources; none by default. Kept across scene loads.
    void SetBackend(std::unique_ptr<AudioBackend> value) { backend = std::move(value); }
    AudioBackend* GetBackend() const { return backend.get(); }
    // Every source made so far that still exists, in creation order.
    const std::vector<Ref<AudioSource>>& Sources() const { return sources; }

    // Takes the mix's levels from settings of the project's "audio" form (the constructor reads the
    // project's own).
    void SetLevels(const json::Json& settings);
    // The linear gain of a bus, the master level included.
    float BusGain(AudioSource::Bus bus) const { return busGains[static_cast<std::size_t>(bus)]; }

    const std::vector<PlayRecord>& Plays() const { return plays; }
    void ClearPlays() { plays.clear(); }

    // Used by the sources.
    void Track(AudioSource& source);
    void Record(const AudioSource& source, const AudioClip* clip, float volume, bool oneShot);
    // The object is destroyed once the source has nothing left to play.
    void DestroyWhenSilent(AudioSource& source);

    void BeginFrame() override;
    void EndFrame() override;
    ~Audio() override;

private:
    World& world;
    std::vector<Ref<AudioSource>> sources;
    std::vector<Ref<AudioSource>> temporary;
    std::vector<PlayRecord> plays;
    bool listenerPaused = false;
    std::array<float, AudioSource::BusCount> busGains{};
    std::unique_ptr<AudioBackend> backend; // last: it goes first, while the sources' state is still here
};

} // namespace engine
