// Loads scenes by name: at the end of the frame (the code that asked runs to its end first), or
// asynchronously with progress, held activation and a done flag. Only the scenes the game ships (the
// project's list, plus scenes registered from text) can be loaded; an unknown name is a logged error
// that changes nothing.
#pragma once

#include "engine/core/Json.h"
#include "engine/scene/SceneBuilder.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;
class Object;

// An asynchronous load. Progress rises to exactly 0.9 and holds there while activation is not allowed;
// once the new scene is active it reads 1 and the done flag is set.
struct AsyncLoad {
    std::string sceneName;
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    bool failed = false;
    int framesElapsed = 0;
};

class SceneManager {
public:
    // Scene, template, asset and project files are read whole up to this size (the shipped ones are
    // under 100 KB, a generated office of the largest size a few megabytes); a larger one is refused.
    static constexpr std::size_t MaxFileBytes = 64 << 20;

    explicit SceneManager(World& world);

    // Asks for a load at the end of this frame. False (with an error line) for an unknown scene.
    bool LoadScene(std::string_view name);
    // Starts an asynchronous load; nullptr (with an error line) for an unknown scene.
    std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name);
    // Loads now, outside any frame (the host's first scene, tests). A scene that cannot be read changes
    // nothing and returns the message.
    [[nodiscard]] LoadStatus LoadNow(std::string_view name);

    const std::string& GetActiveSceneName() const { return activeScene; }
    // The "settings" object of the active scene's file (render and other per-scene settings).
    const json::Json& ActiveSceneSettings() const { return activeSettings; }
    bool IsKnownScene(std::string_view name) const;
    // A scene given as text, e.g. by a test; it joins the list of known scenes.
    void RegisterSceneText(std::string name, std::string text);

    // Called once the new scene is awake and switched on. Listeners whose owner is gone are dropped.
    int AddSceneLoadedListener(const Object& owner,
                               std::function<void(const std::string& sceneName)> listener);
    void RemoveSceneLoadedListener(int id);

    // Step 10 of the frame: advances asynchronous loads and runs a pending load.
    void ProcessFrame();
    // Frames an asynchronous load takes before it may activate.
    int asyncLoadFrames = 10;

private:
    struct Listener {
        int id;
        Handle owner;
        std::function<void(const std::string&)> call;
    };

    bool CheckKnown(std::string_view name, const char* what) const;
    std::optional<std::string> SceneText(std::string_view name, std::string& label, std::string& error) const;
    void NotifyLoaded();

    World& world;
    std::string activeScene;
    json::Json activeSettings = json::Json::object();
    std::string pendingLoad;
    std::vector<std::shared_ptr<AsyncLoad>> asyncLoads;
    std::map<std::string, std::string, std::less<>> sceneTexts;
    std::vector<Listener> listeners;
    int nextListenerId = 1;
};

} // namespace engine
