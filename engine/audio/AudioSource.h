// A sound emitter on an object: one main clip (play, stop, pause, loop) plus overlapping one-shots.
// Headless, it tracks the position of each voice in real (unscaled) time from the clip lengths, so tests
// and game code can ask what plays. The Audio system advances every source at the start of each frame.
//
// Rules:
// - `Play` starts the main clip from the beginning, restarting it when it already plays.
// - `Stop` silences the main clip and every one-shot of this source.
// - `IsPlaying` is about the main clip only; it stays true while the clip is held by the global listener
//   pause (the clip keeps its place and is silent) and is false while the source is paused.
// - `Pause` holds the main clip and the one-shots in place until `UnPause`.
// - One-shots are capped per source (`MaxOneShots`); a new one past the cap replaces the oldest.
// - Playback runs at `pitch` times real speed; a pitch of 0 or less holds the position.
// - A 3-D source (spatial blend 1) is heard from its object's place: full volume up to `minDistance`,
//   then falling by its rolloff until `maxDistance`, beyond which it stays as it is there. A blend of 0
//   plays flat, at its volume wherever it is; between the two, it is heard as if nearer by the blend.
// - Switching the source (or its object) off stops it; switching it on plays the clip when
//   `playOnAwake` is set. Play or PlayOneShot on a switched-off source is a warning and does nothing.
// - Its sound goes through one of the mix's buses, whose levels are project settings (see Audio).
// - With `heardWhereStarted`, each clip is heard from where the object stood when it started (a hit
//   whose maker is sent elsewhere in the same moment stays where it happened).
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class AudioSource final : public Component {
public:
    static constexpr std::size_t MaxOneShots = 16;

    // Designer fields
    Ref<AudioClip> clip;
    bool loop = false;
    float volume = 1;        // 0..1
    float pitch = 1;         // playback speed factor
    float spatialBlend = 0;  // 0 = 2-D, 1 = fully 3-D
    bool playOnAwake = true; // plays when switched on
    bool ignoreListenerPause = false;
    bool mute = false;
    enum class Rolloff { Logarithmic, Linear };
    Rolloff rolloffMode = Rolloff::Logarithmic; // min/distance; or linear from 1 at min to 0 at max
    float minDistance = 1;                      // m
    float maxDistance = 500;                    // m
    // The mix bus: the bed of a room, the game's own effects, what warns of danger, the interface,
    // voices.
    enum class Bus { Ambience, Effects, Threats, UI, Voice };
    static constexpr std::size_t BusCount = 5;
    static constexpr std::array<std::string_view, BusCount> BusNames = {"Ambience", "Effects", "Threats",
                                                                        "UI", "Voice"};
    Bus bus = Bus::Effects;
    bool heardWhereStarted = false;

    // Playback position of the main clip (s); may be written to seek.
    float time = 0;

    // Main clip
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const { return playing && !paused; }
    bool IsPaused() const { return paused; }

    // One-shots: overlapping voices that do not touch the main clip.
    void PlayOneShot(Ref<AudioClip> oneShotClip, float volumeScale = 1);
    std::size_t OneShotCount() const { return oneShots.size(); }

    // For the mixer
    struct Voice {
        Ref<AudioClip> clip;
        float length = 0;            // s, read when it started
        float time = 0;              // s
        float volumeScale = 1;       // of the source's volume
        std::uint64_t id = 0;        // unique per source
        Vec3 startPosition{0, 0, 0}; // where the object stood when it started
    };
    const std::vector<Voice>& OneShots() const { return oneShots; }
    // The main clip has started and has not ended or been stopped; it may be paused or held.
    bool IsClipStarted() const { return playing; }
    // Moves on with every Play, so a restart of a clip that still plays can be told apart.
    std::uint64_t PlayCount() const { return playCount; }
    // The clips sound: neither paused nor held by the listener pause, and the pitch moves them on.
    bool IsRunning() const;
    // Where the main clip is heard from in 3-D: the object's place, or where it stood at the last Play
    // with `heardWhereStarted`.
    Vec3 MainPosition() const;
    Vec3 VoicePosition(const Voice& voice) const;

    // What a listener would hear: the main clip playing, not muted and not held by the global pause.
    bool IsAudible() const;
    // Held (silent, in place) by the global listener pause.
    bool IsHeldByListenerPause() const;

    // Moves every voice on by `realSeconds` (the Audio system calls this each frame).
    void Advance(float realSeconds);
    // Anything at all still sounding or waiting to (main clip or one-shots).
    bool HasVoices() const { return playing || !oneShots.empty(); }

    ~AudioSource() override;
    static void Describe(Fields<AudioSource>& f);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool CanPlay(const char* call);
    float Rate() const { return pitch > 0 ? pitch : 0.0f; }

    std::vector<Voice> oneShots;
    bool playing = false;
    bool paused = false;
    bool warnedNoClip = false;
    std::uint64_t playCount = 0;
    std::uint64_t nextVoiceId = 1;
    Vec3 playPosition{0, 0, 0};
};

// Plays `clip` once at `position` from a temporary object ("One shot audio") that destroys itself when
// the clip ends. It outlives whoever asked, and the global listener pause holds it like any source.
// Returns the temporary source (empty for a missing clip).
Ref<AudioSource> PlayClipAtPoint(World& world, AudioClip* clip, Vec3 position, float volume = 1);

} // namespace engine
