// The ground floor of the running game: one scene's objects, their components and lifecycle, the frame
// clock, routines and the registry of engine services. The runtime above (engine/runtime/Runtime.h) owns
// the project, assets, scenes, data folder, preferences and application flags and lends them to the world,
// so components reach them as `GetWorld().Scenes()`. The host drives it frame by frame (tests and the
// headless player alike).
//
// One frame, in this order:
//  1. input devices take their new state (services' BeginFrame), then the UI dispatches pointer events
//     (services' DispatchPointers)
//  2. start calls of components that have not started
//  3. fixed steps of the fixed delta cut from the scaled time: fixed calls, then physics contacts
//  4. per-frame calls
//  5. repeating timed calls, then routines whose wait is over, in the order they were started
//  6. navigation agents move (services' AfterRoutines)
//  7. end-of-frame calls
//  8. end-of-frame waits
//  9. deferred destroys (switched-off calls, destroy calls)
// 10. a scene load asked for during the frame
#pragma once

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class SceneManager;
class AssetDatabase;
class Project;
class DataFolder;
class PreferenceStore;
class SaveWriter;
struct Application;
class TransformWatcher;

struct FrameTime {
    double time = 0;                 // scaled seconds since start
    double realtimeSinceStartup = 0; // unscaled seconds since start
    double fixedTime = 0;            // scaled time of the fixed steps run so far
    float deltaTime = 0; // scaled, 0 while the time scale is 0; the fixed delta inside a fixed step
    float unscaledDeltaTime = 0;
    float timeScale = 1; // never negative; kept across scene loads
    float fixedDeltaTime = 0.02f;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
};

// An engine service that takes part in the frame (physics, navigation, input, UI, audio...). Created on
// first use, kept across scene loads.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void BeginFrame() {}       // step 1
    virtual void DispatchPointers() {} // step 1, once every service has begun the frame
    virtual void FixedStep() {}        // step 3, after the fixed calls of each step
    virtual void AfterRoutines() {}    // step 6
    virtual void EndFrame() {}         // after step 9
    virtual void SceneUnloaded() {}    // the old scene is gone, the new one not yet built
    virtual void SceneLoaded() {}      // the new scene is awake, before the scene-loaded notification
};

// The services the runtime above owns and lends to the world; null in a world built without one.
struct WorldServices {
    Project* project = nullptr;
    AssetDatabase* assets = nullptr;
    SceneManager* scenes = nullptr;
    DataFolder* data = nullptr;
    SaveWriter* saves = nullptr;
    PreferenceStore* prefs = nullptr;
    Application* application = nullptr;
    const std::filesystem::path* scenesRoot = nullptr;
};

class World {
public:
    World();
    virtual ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- Frames ----
    void Step(float unscaledDelta);
    // Steps frames of `step` seconds until `seconds` of unscaled time have passed.
    void StepSeconds(double seconds, float step = 1.0f / 64.0f);
    void StepFrames(int frames, float step = 1.0f / 64.0f);
    const FrameTime& Time() const { return time; }
    float GetTimeScale() const { return time.timeScale; }
    void SetTimeScale(float scale);

    // ---- Objects ----
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Copies `original` (a template prototype or a live object) with its children and components. The copy
    // takes the original's name, numbered (" 2", " 3", ...) when a sibling already has it, and gets its
    // creation and switched-on calls.
    GameObject& Instantiate(const GameObject& original);
    GameObject& Instantiate(const GameObject& original, Transform* parent);
    GameObject& Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);

    // Takes effect at once for everyone else; switched-off and destroy calls run at the end of the frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Everything at once (editor commands).
    void DestroyImmediate(GameObject& object);
    void DestroyImmediate(Component& component);
    // Keeps a root object (and its children) across scene loads.
    void DontDestroyOnLoad(GameObject& object);

    // ---- Queries (destroyed objects and prototypes are never found) ----
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    // Active objects with the tag.
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    // An active object by name, or by a path of names from a root ("Canvas/Panel").
    GameObject* Find(std::string_view nameOrPath) const;
    std::vector<GameObject*> RootObjects() const;
    std::size_t ObjectCount() const;

    // ---- Services ----
    template <class S>
    S& GetSystem();
    template <class S>
    S* FindSystem() const;
    RoutineScheduler& Routines() { return routines; }
    // Lent by the runtime above.
    SceneManager& Scenes() { return Lent(services.scenes); }
    AssetDatabase& Assets() { return Lent(services.assets); }
    Project& GetProject() { return Lent(services.project); }
    const Project& GetProject() const { return Lent(services.project); }
    DataFolder& Data() { return Lent(services.data); }
    // Saves written beside the frame: drained when a scene is replaced and when the runtime ends.
    SaveWriter& Saves() { return Lent(services.saves); }
    PreferenceStore& Prefs() { return Lent(services.prefs); }
    Application& App() { return Lent(services.application); }
    const std::filesystem::path& ScenesRoot() const { return Lent(services.scenesRoot); }
    // Moves on whenever any transform changes, so services can tell when to re-read poses.
    std::uint64_t TransformEpoch() const { return transformEpoch; }
    // Moves on whenever a component comes or goes, an object or component is switched on or off, or a
    // transform changes parent, so services can tell when to walk the hierarchy again.
    std::uint64_t StructureEpoch() const { return structureEpoch; }

    // ---- Used by the scene loader and the services ----
    std::unique_ptr<GameObject> NewDetachedObject(std::string name);
    // Registers a built tree (pre-order) without lifecycle calls.
    void Adopt(std::vector<std::unique_ptr<GameObject>> objects);
    // Creation calls, then switched-on calls, for the given registered objects.
    void AwakeAndEnable(const std::vector<GameObject*>& objects);
    // Switches off and destroys every object not kept across loads (scene teardown).
    void UnloadSceneObjects();
    void NotifyTransformChanged() { ++transformEpoch; }
    void NotifyStructureChanged() { ++structureEpoch; }
    // The one service told of the changes of watched transforms (nullptr: none).
    void SetTransformWatcher(TransformWatcher* watcher) { transformWatcher = watcher; }
    // Copies a tree into unregistered objects; the map takes every source object and component to its copy.
    std::vector<std::unique_ptr<GameObject>> CloneTree(const GameObject& original);
    // `name`, or `name` numbered past every sibling under `parent` (the roots when null) that holds it.
    std::string CopyName(const std::string& name, const Transform* parent) const;
    bool IsBuildingScene() const { return buildingScene; }
    void SetBuildingScene(bool value) { buildingScene = value; }
    // The services in the order they were created, as a copy.
    std::vector<WorldSystem*> Systems() const;
    // Calls `hook` on every service, in creation order, without copying the list: a service created by a
    // call during the walk is not called in it, but is from the next walk on.
    void CallSystems(void (WorldSystem::*hook)());

protected:
    // For the runtime that owns the services.
    void Lend(const WorldServices& lent) { services = lent; }
    void SetFixedDeltaTime(float seconds) { time.fixedDeltaTime = seconds; }
    // Frees every object, those kept across loads included, with their lifecycle calls.
    void DestroyEverything();
    // Destroys the services (the runtime does it before the ones it owns go).
    void ClearSystems();
    // After the services' end of the frame: the runtime tells the save writer's failures, then makes
    // the scene load asked for during the frame (step 10).
    virtual void FinishFrame() {}

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    GameObject& InstantiateCopy(const GameObject& original, Transform* parent,
                                const std::pair<Vec3, Quat>* pose);
    void RegisterComponent(Component& component);
    void CreateComponentLifecycle(Component& component);
    void SetActive(GameObject& object, bool value);
    void SetEnabled(Component& component, bool value);
    // Recomputes the active-in-hierarchy flags under `root` and makes the lifecycle calls of the change.
    void UpdateActivation(GameObject& root);
    void CollectSubtree(GameObject& object, std::vector<GameObject*>& out) const;
    void CallAwake(Component& component);
    void CallOnEnable(Component& component);
    void CallOnDisable(Component& component);
    // Switched-off calls and the end of their routines, then destroy calls, for components leaving the
    // world. (Their repeating calls end with them: the scheduler drops the calls of a dead owner.)
    void TearDown(const std::vector<Component*>& leaving);
    void MarkDestroyed(GameObject& object);
    void FinishDestroy(GameObject& object);
    void FinishDestroy(Component& component);
    void FreeObject(GameObject& object);
    void RunStarts();
    void RunFixedSteps();
    // Calls `call` on every component that runs `hook` now, in creation order, as each is reached: a
    // component switched on, off or destroyed by an earlier one's call is or is not called accordingly.
    template <class F>
    void ForEachRunnable(std::uint8_t hook, F&& call);
    static bool Runs(const Component& component, std::uint8_t hook);
    // Puts the component on the list of each hook it runs now; called wherever it may start running
    // (its start, its switch-on, its object's activation).
    void TrackHooks(Component& component);
    // Empties the component's entries before it is freed.
    void UntrackHooks(Component& component);
    // Drops the entries that no longer run their hook.
    void SweepHookList(std::uint8_t hook);
    void RunDeferredDestroys();
    void Compact();
    WorldSystem& AddSystem(std::type_index type, std::unique_ptr<WorldSystem> system);
    template <class S>
    static S& Lent(S* service) {
        ENGINE_ASSERT(service != nullptr);
        return *service;
    }

    FrameTime time;
    double fixedAccumulator = 0;
    WorldServices services;
    std::vector<std::unique_ptr<GameObject>> objects; // creation order
    std::vector<Component*> components;               // creation order; null once freed
    struct PendingStart {
        Component* component;
        Handle handle; // checked before use: the component may have been freed since
    };
    std::vector<PendingStart> pendingStart;
    // For each per-frame hook, the components that may run it, in creation order, so a frame walks these
    // and not every component: each one that runs the hook is on it; one that stopped (switched off,
    // destroyed, or whose class turned out not to have the call) stays until the walk after, and a
    // freed one's entry is emptied at once.
    struct HookList {
        struct Entry {
            std::uint64_t creationNumber;
            Component* component; // null once freed
        };
        std::vector<Entry> entries; // by creation number
        // The first entry created after `creationNumber`.
        std::vector<Entry>::iterator After(std::uint64_t creationNumber) {
            return std::upper_bound(entries.begin(), entries.end(), creationNumber,
                                    [](std::uint64_t n, const Entry& e) { return n < e.creationNumber; });
        }
        std::uint64_t version = 0; // moves on with every insertion or removal: a walk in progress relocates
        int walks = 0;             // walks in progress
        bool stale = false;        // an entry may no longer run the hook
    };
    HookList hookLists[Component::HookCount];
    std::vector<GameObject*> pendingDestroyObjects;
    std::vector<Component*> pendingDestroyComponents;
    std::vector<std::pair<std::type_index, std::unique_ptr<WorldSystem>>> systems;
    // Replaced, never changed, when a service is created, so a walk keeps the list it started with.
    std::shared_ptr<const std::vector<WorldSystem*>> systemsSnapshot =
        std::make_shared<const std::vector<WorldSystem*>>();
    RoutineScheduler routines;
    std::uint64_t transformEpoch = 0;
    std::uint64_t structureEpoch = 0;
    TransformWatcher* transformWatcher = nullptr;
    std::uint64_t componentsRegistered = 0;
    bool buildingScene = false;
    bool needsCompact = false;
};

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> found;
    for (Component* c : components) {
        if (!c || c->destroyed) continue;
        if (!includeInactive && !c->GetGameObject().IsActiveInHierarchy()) continue;
        if (T* t = detail::As<T>(c)) found.push_back(t);
    }
    return found;
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (Component* c : components) {
        if (!c || c->destroyed) continue;
        if (!includeInactive && !c->GetGameObject().IsActiveInHierarchy()) continue;
        if (T* t = detail::As<T>(c)) return t;
    }
    return nullptr;
}

template <class S>
S& World::GetSystem() {
    if (S* existing = FindSystem<S>()) return *existing;
    return static_cast<S&>(AddSystem(typeid(S), std::make_unique<S>(*this)));
}

template <class S>
S* World::FindSystem() const {
    for (const auto& [type, system] : systems)
        if (type == typeid(S)) return static_cast<S*>(system.get());
    return nullptr;
}

} // namespace engine
