#include "engine/audio/Audio.h"

#include "engine/render/Camera.h"

#include <algorithm>

namespace engine {

Audio::Audio(World& world) : world(world) {}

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
