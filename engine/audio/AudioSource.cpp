#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <cmath>

namespace engine {

void AudioSource::Describe(Fields<AudioSource>& f) {
    f.Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .Field("mute", &AudioSource::mute)
        .Field("rolloffMode", &AudioSource::rolloffMode)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("bus", &AudioSource::bus)
        .Field("heardWhereStarted", &AudioSource::heardWhereStarted)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop)
        .Operation("Pause", &AudioSource::Pause)
        .Operation("UnPause", &AudioSource::UnPause);
}

// Defined here so that any use of the class links this file, and with it the registration below.
AudioSource::~AudioSource() = default;
const bool audioSourceRegistered = RegisterComponent<AudioSource>("AudioSource");
const bool rolloffNames = RegisterEnum<AudioSource::Rolloff>({"Logarithmic", "Linear"});
const bool busNames =
    RegisterEnum<AudioSource::Bus>({AudioSource::BusNames.begin(), AudioSource::BusNames.end()});

void AudioSource::Awake() {
    GetWorld().GetSystem<Audio>().Track(*this);
}

// The clip is tested here as well, so switching on a source without one does not trigger the
// warning in Play.
void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

// A switched-off source falls silent, one-shots included.
void AudioSource::OnDisable() {
    Stop();
}

bool AudioSource::CanPlay(const char* call) {
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on '" + GetGameObject().GetName() + "' is switched off; " + call +
                     " ignored");
        return false;
    }
    GetWorld().GetSystem<Audio>().Track(*this);
    return true;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    if (!clip) {
        if (!warnedNoClip)
            Log::Warning("AudioSource on '" + GetGameObject().GetName() + "' has no clip to play");
        warnedNoClip = true;
        return;
    }
    playing = true;
    paused = false;
    time = 0;
    ++playCount;
    playPosition = GetGameObject().GetTransform().GetPosition();
    GetWorld().GetSystem<Audio>().Record(*this, clip.Get(), volume, false);
}

void AudioSource::Stop() {
    playing = false;
    paused = false;
    time = 0;
    oneShots.clear();
}

// The flag stays until UnPause, Play or Stop, so a one-shot started meanwhile is added but does
// not advance.
void AudioSource::Pause() {
    paused = true;
}

void AudioSource::UnPause() {
    paused = false;
}

void AudioSource::PlayOneShot(Ref<AudioClip> oneShotClip, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    if (!oneShotClip) {
        Log::Warning("AudioSource on '" + GetGameObject().GetName() + "': PlayOneShot was given no clip");
        return;
    }
    // The pool is capped: the oldest voice gives way to the new one.
    if (oneShots.size() >= MaxOneShots) oneShots.erase(oneShots.begin());
    oneShots.push_back({oneShotClip, oneShotClip->length, 0, volumeScale, nextVoiceId++,
                        GetGameObject().GetTransform().GetPosition()});
    GetWorld().GetSystem<Audio>().Record(*this, oneShotClip.Get(), volume * volumeScale, true);
}

bool AudioSource::IsHeldByListenerPause() const {
    if (ignoreListenerPause) return false;
    const Audio* audio = GetWorld().FindSystem<Audio>();
    return audio && audio->IsListenerPaused();
}

bool AudioSource::IsRunning() const {
    return !paused && Rate() > 0 && !IsHeldByListenerPause();
}

Vec3 AudioSource::MainPosition() const {
    return heardWhereStarted ? playPosition : GetGameObject().GetTransform().GetPosition();
}

Vec3 AudioSource::VoicePosition(const Voice& voice) const {
    return heardWhereStarted ? voice.startPosition : GetGameObject().GetTransform().GetPosition();
}

bool AudioSource::IsAudible() const {
    return IsPlaying() && !mute && !IsHeldByListenerPause();
}

void AudioSource::Advance(float realSeconds) {
    if (paused || IsHeldByListenerPause()) return;
    const float step = realSeconds * Rate();
    if (playing) {
        const float length = clip ? clip->length : 0.0f;
        time += step;
        // Without a usable length there is no end to reach: a single play finishes on this first
        // step, while a loop stays playing at 0.
        if (length <= 0) {
            if (!loop) playing = false;
            time = 0;
        } else if (time >= length) {
            if (loop) {
                // The remainder keeps the loop in phase even when a step spans several lengths:
                // time 5 in a clip of 2 s gives 1.
                time = std::fmod(time, length);
            } else {
                playing = false;
                time = 0;
            }
        }
    }
    for (Voice& voice : oneShots)
        voice.time += step;
    std::erase_if(oneShots, [](const Voice& v) { return v.time >= v.length; });
}

Ref<AudioSource> PlayClipAtPoint(World& world, AudioClip* clip, Vec3 position, float volume) {
    if (!clip) {
        Log::Warning("PlayClipAtPoint was given no clip");
        return {};
    }
    GameObject& object = world.CreateObject("One shot audio");
    object.GetTransform().SetPosition(position);
    AudioSource& source = object.AddComponent<AudioSource>();
    // Turned off before the clip is set, so that switching the source on cannot start it again
    // besides the explicit Play below.
    source.playOnAwake = false;
    source.spatialBlend = 1;
    source.volume = volume;
    source.clip = clip;
    source.Play();
    // The service destroys the object at the first frame start that finds no voices. A paused or
    // held clip still counts as a voice, so it is kept.
    world.GetSystem<Audio>().DestroyWhenSilent(source);
    return source;
}

} // namespace engine
