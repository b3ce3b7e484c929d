#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SaveWriter.h"
#include "engine/scene/Project.h"

#include <fstream>
#include <sstream>

namespace engine {

SceneManager::SceneManager(World& world) : world(world) {
    asyncLoadFrames = world.GetProject().asyncLoadFrames;
}

bool SceneManager::IsKnownScene(std::string_view name) const {
    return world.GetProject().HasScene(name) || sceneTexts.contains(name);
}

bool SceneManager::CheckKnown(std::string_view name, const char* what) const {
    if (IsKnownScene(name)) return true;
    Log::Error(std::string(what) + ": no scene named '" + std::string(name) + "' in the game");
    return false;
}

void SceneManager::RegisterSceneText(std::string name, std::string text) {
    sceneTexts[std::move(name)] = std::move(text);
}

bool SceneManager::LoadScene(std::string_view name) {
    if (!CheckKnown(name, "LoadScene")) return false;
    // A second request before ProcessFrame runs replaces the first.
    pendingLoad = name;
    return true;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(std::string_view name) {
    if (!CheckKnown(name, "LoadSceneAsync")) return nullptr;
    auto load = std::make_shared<AsyncLoad>();
    load->sceneName = name;
    asyncLoads.push_back(load);
    return load;
}

std::optional<std::string> SceneManager::SceneText(std::string_view name, std::string& label,
                                                   std::string& error) const {
    if (auto it = sceneTexts.find(name); it != sceneTexts.end()) {
        label = "scene '" + std::string(name) + "'";
        return it->second;
    }
    const auto file = world.ScenesRoot() / (std::string(name) + ".json");
    label = file.string();
    std::optional<std::string> text = ReadFileAt(file, MaxFileBytes, &error);
    if (!text) error = "the scene file " + error;
    return text;
}

LoadStatus SceneManager::LoadNow(std::string_view name) {
    if (!IsKnownScene(name)) {
        std::string message = "no scene named '" + std::string(name) + "' in the game";
        Log::Error("LoadScene: " + message);
        return {false, message};
    }
    std::string label, error;
    auto text = SceneText(name, label, error);
    auto fail = [&](std::string message) {
        Log::Error("Scene '" + std::string(name) + "' not loaded: " + message);
        return LoadStatus{false, message};
    };
    if (!text) return fail(error);
    auto parsed = json::Parse(*text, json::DuplicateKeys::Refused);
    if (!parsed.value) return fail(label + ": " + (parsed.empty ? "empty file" : parsed.error));
    const json::Json& root = *parsed.value;
    if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array())
        return fail(label + ": a scene file is an object with an \"objects\" list");

    // Build the whole new scene before touching the old one, so a broken file changes nothing.
    SceneBuilder builder(world, label);
    for (const auto& entry : root["objects"])
        if (!builder.Build(entry, nullptr)) break;
    if (LoadStatus status = builder.Status(); !status) return fail(status.message);
    if (LoadStatus status = builder.Finish(); !status) return fail(status.message);

    world.UnloadSceneObjects();
    world.Saves().Flush(); // what the old scene saved, to its last destroy call, is on disk
    world.CallSystems(&WorldSystem::SceneUnloaded);
    activeScene = name;
    activeSettings =
        root.contains("settings") && root["settings"].is_object() ? root["settings"] : json::Json::object();
    auto objects = builder.TakeObjects();
    std::vector<GameObject*> batch;
    batch.reserve(objects.size());
    for (auto& o : objects)
        batch.push_back(o.get());
    world.Adopt(std::move(objects));
    world.NotifyTransformChanged();
    world.AwakeAndEnable(batch);
    world.CallSystems(&WorldSystem::SceneLoaded);
    NotifyLoaded();
    return {};
}

// Works on a copy, since a listener may add or remove listeners while it runs. An earlier listener
// may also destroy a later one's owner, hence the second alive check. A standard exception is
// logged so that the remaining listeners still run.
void SceneManager::NotifyLoaded() {
    std::erase_if(listeners, [](const Listener& l) { return !Object::IsAlive(l.owner); });
    const auto current = listeners;
    for (const Listener& l : current) {
        if (!Object::IsAlive(l.owner)) continue;
        try {
            l.call(activeScene);
        } catch (const std::exception& e) {
            Log::Error(std::string("A scene-loaded listener failed: ") + e.what());
        }
    }
}

int SceneManager::AddSceneLoadedListener(const Object& owner,
                                         std::function<void(const std::string&)> listener) {
    listeners.push_back({nextListenerId, owner.GetHandle(), std::move(listener)});
    return nextListenerId++;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
    std::erase_if(listeners, [id](const Listener& l) { return l.id == id; });
}

void SceneManager::ProcessFrame() {
    std::string toLoad;
    std::shared_ptr<AsyncLoad> activating;
    for (auto& load : asyncLoads) {
        ++load->framesElapsed;
        const float fraction =
            asyncLoadFrames > 0 ? static_cast<float>(load->framesElapsed) / asyncLoadFrames : 1.0f;
        load->progress = fraction >= 1.0f ? 0.9f : 0.9f * fraction;
        if (fraction >= 1.0f && load->allowSceneActivation && !activating) activating = load;
    }
    if (activating) {
        std::erase(asyncLoads, activating);
        // A load that was asked for in the same frame gives way to the one that activates now.
        pendingLoad.clear();
        LoadStatus status = LoadNow(activating->sceneName);
        activating->failed = !status;
        activating->progress = 1.0f;
        activating->isDone = true;
        return;
    }
    if (!pendingLoad.empty()) {
        toLoad = std::move(pendingLoad);
        pendingLoad.clear();
        (void)LoadNow(toLoad);
    }
}

} // namespace engine
