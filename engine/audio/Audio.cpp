#include "engine/audio/Audio.h"

#include <algorithm>

namespace engine {

Audio::Audio(World& world) : world(world) {}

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
    // A copy: a source may be added while we walk (none is removed here).
    const std::vector<Ref<AudioSource>> walk = sources;
    for (const Ref<AudioSource>& source : walk)
        if (source) source->Advance(dt);

    std::erase_if(temporary, [this](const Ref<AudioSource>& s) {
        if (!s) return true;
        if (s->HasVoices()) return false;
        world.Destroy(s->GetGameObject());
        return true;
    });
}

} // namespace engine
