#include "engine/audio/Audio.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Project.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A level in dB from the settings; 0 dB when it is missing or unusable.
float LevelDb(const json::Json& settings, const std::string& key, const std::string& label) {
    if (!settings.is_object() || !settings.contains(key)) return 0;
    const json::Json& value = settings.at(key);
    if (value.is_number() && value.get<double>() >= -120 && value.get<double>() <= 24)
        return value.get<float>();
    Log::Warning("Project audio setting '" + label + "' must be a level from -120 to 24 dB; using 0");
    return 0;
}

float Gain(float db) {
    return std::pow(10.0f, db / 20);
}

} // namespace

Audio::Audio(World& world) : world(world) {
    SetLevels(world.GetProject().audio);
}

void Audio::SetLevels(const json::Json& settings) {
    const float master = LevelDb(settings, "master", "master");
    const json::Json buses =
        settings.is_object() && settings.contains("buses") ? settings.at("buses") : json::Json::object();
    if (!buses.is_object()) Log::Warning("Project audio setting 'buses' must be an object of levels");
    for (std::size_t i = 0; i < busGains.size(); ++i) {
        const std::string name{AudioSource::BusNames[i]};
        busGains[i] = Gain(master + LevelDb(buses, name, "buses." + name));
    }
    if (buses.is_object())
        for (auto it = buses.begin(); it != buses.end(); ++it)
            if (std::find(AudioSource::BusNames.begin(), AudioSource::BusNames.end(), it.key()) ==
                AudioSource::BusNames.end())
                Log::Warning("Project audio setting names no bus '" + it.key() + "'");
}

Audio::~Audio() = default;

Audio::Listener Audio::GetListener() const {
    Listener listener;
    if (const Camera* camera = Camera::Main(world)) {
        const Transform& transform = camera->GetGameObject().GetTransform();
        listener.position = transform.GetPosition();
        listener.rotation = transform.GetRotation();
    }
    return listener;
}

void Audio::Track(AudioSource& source) {
    if (std::find(sources.begin(), sources.end(), &source) == sources.end()) sources.emplace_back(source);
}

void Audio::Record(const AudioSource& source, const AudioClip* clip, float volume, bool oneShot) {
    if (plays.size() >= MaxPlayRecords) plays.erase(plays.begin(), plays.begin() + MaxPlayRecords / 2);
    plays.push_back({source.GetGameObject().GetName(), clip ? clip->GetName() : std::string(), volume,
                     oneShot, source.IsHeldByListenerPause(), world.Time().realtimeSinceStartup});
}

void Audio::DestroyWhenSilent(AudioSource& source) {
    temporary.emplace_back(source);
}

void Audio::BeginFrame() {
    std::erase_if(sources, [](const Ref<AudioSource>& s) { return !s; });
    const float dt = world.Time().unscaledDeltaTime;
    // The sound of the time since the last frame, as the sources were then; then they move on.
    if (backend) backend->Advance(dt);
    // By index, up to the count at the start: a source may be added while we walk, and joins next frame
    // (none is removed here).
    const std::size_t count = sources.size();
    for (std::size_t i = 0; i < count; ++i)
        if (sources[i]) sources[i]->Advance(dt);

    std::erase_if(temporary, [this](const Ref<AudioSource>& s) {
        if (!s) return true;
        if (s->HasVoices()) return false;
        world.Destroy(s->GetGameObject());
        return true;
    });
}

void Audio::EndFrame() {
    if (backend) backend->Sync(*this);
}

} // namespace engine
