#include "engine/core/World.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

#include <algorithm>
#include <unordered_map>

namespace engine {
namespace {

// Translates object pointers while fields are copied. A pointer that is not in the map, null
// included, comes back unchanged, so a reference to something outside the copied tree still points
// at the same object. The map is held by reference and must outlive this context.
class RemapContext final : public CopyContext {
public:
    explicit RemapContext(const std::unordered_map<const Object*, Object*>& map) : map(map) {}
    Object* Remap(Object* source) const override {
        auto it = map.find(source);
        return it == map.end() ? source : it->second;
    }

private:
    const std::unordered_map<const Object*, Object*>& map;
};

} // namespace

World::World() {
    Log::SetClock([this] { return time.time; });
}

World::~World() {
    DestroyEverything();
    ClearSystems();
    Log::SetClock(nullptr);
}

void World::DestroyEverything() {
    RunDeferredDestroys();
    for (auto& object : objects)
        if (object) object->persistent = false;
    UnloadSceneObjects();
}

void World::ClearSystems() {
    systemsSnapshot = std::make_shared<const std::vector<WorldSystem*>>();
    systems.clear();
}

// ---- Frames ----

void World::Step(float unscaledDelta) {
    if (!(unscaledDelta >= 0)) unscaledDelta = 0;
    ++time.frameCount;
    time.unscaledDeltaTime = unscaledDelta;
    time.deltaTime = unscaledDelta * time.timeScale;
    time.time += time.deltaTime;
    time.realtimeSinceStartup += unscaledDelta;
    routines.BeginFrame(time.frameCount, time.deltaTime, unscaledDelta);

    CallSystems(&WorldSystem::BeginFrame);
    CallSystems(&WorldSystem::DispatchPointers);
    RunStarts();
    RunFixedSteps();
    ForEachRunnable(Component::HookUpdate, [](Component& c) { c.Update(); });
    routines.RunInvokes();
    routines.RunRoutines();
    CallSystems(&WorldSystem::AfterRoutines);
    ForEachRunnable(Component::HookLateUpdate, [](Component& c) { c.LateUpdate(); });
    routines.RunEndOfFrame();
    RunDeferredDestroys();
    CallSystems(&WorldSystem::EndFrame);
    FinishFrame();
    Compact();
}

// Runs whole frames, so it can overshoot by part of one: 0.1 seconds at 1/64 takes 7 frames,
// ending at 0.109375. The small tolerance stops rounding from adding a frame when the sum lands
// just short of the target. `step` must be above zero for the loop to advance.
void World::StepSeconds(double seconds, float step) {
    double elapsed = 0;
    while (elapsed + 1e-9 < seconds) {
        Step(step);
        elapsed += step;
    }
}

void World::StepFrames(int frames, float step) {
    for (int i = 0; i < frames; ++i)
        Step(step);
}

void World::SetTimeScale(float scale) {
    time.timeScale = scale > 0 ? scale : 0.0f;
}

void World::RunStarts() {
    for (std::size_t i = 0; i < pendingStart.size(); ++i) {
        if (!pendingStart[i].component) continue;
        if (!Object::IsAlive(pendingStart[i].handle)) {
            pendingStart[i].component = nullptr;
            continue;
        }
        Component* c = pendingStart[i].component;
        if (!c->awoken || !c->enabled || !c->gameObject->activeInHierarchy) continue;
        pendingStart[i].component = nullptr;
        c->started = true;
        TrackHooks(*c);
        GuardedCall(c, "Start", [c] { c->Start(); });
    }
    std::erase_if(pendingStart, [](const PendingStart& p) { return !p.component; });
}

// Time left over carries to the next frame. With a fixed delta of 0.02 and frames of 0.015625, the
// first frame runs no step, the second reaches 0.03125 and runs one, leaving 0.01125, and the
// third reaches 0.026875 and runs one more. At time scale 0 nothing accumulates, and a fixed delta
// of zero or less turns fixed steps off.
void World::RunFixedSteps() {
    const float dt = time.fixedDeltaTime;
    if (dt <= 0) return;
    fixedAccumulator += time.deltaTime;
    const float frameDelta = time.deltaTime;
    while (fixedAccumulator + 1e-9 >= dt) {
        fixedAccumulator -= dt;
        time.inFixedStep = true;
        // Code inside the step reads the fixed delta as `deltaTime`; the frame's own value is put
        // back after each step for the later passes.
        time.deltaTime = dt;
        time.fixedTime += dt;
        ForEachRunnable(Component::HookFixedUpdate, [](Component& c) { c.FixedUpdate(); });
        CallSystems(&WorldSystem::FixedStep);
        time.deltaTime = frameDelta;
        time.inFixedStep = false;
    }
}

namespace {

int HookIndex(std::uint8_t hook) {
    return hook == 1 ? 0 : hook == 2 ? 1 : 2;
}

} // namespace

bool World::Runs(const Component& c, std::uint8_t hook) {
    return !c.destroyed && c.started && c.enabled && (c.hooks & hook) && c.gameObject->activeInHierarchy;
}

template <class F>
void World::ForEachRunnable(std::uint8_t hook, F&& call) {
    HookList& list = hookLists[HookIndex(hook)];
    const std::uint64_t newest = componentsRegistered; // components added during the pass have not started
    std::uint64_t reached = 0;                         // creation number of the last entry looked at
    std::uint64_t seen = list.version;
    std::size_t i = 0;
    ++list.walks;
    for (;;) {
        if (list.version != seen) {
            // A call added or removed entries: go on after the last one reached.
            seen = list.version;
            i = static_cast<std::size_t>(list.After(reached) - list.entries.begin());
        }
        if (i >= list.entries.size()) break;
        const HookList::Entry entry = list.entries[i++];
        if (entry.creationNumber > newest) break;
        reached = entry.creationNumber;
        Component* c = entry.component;
        if (!c || !Runs(*c, hook)) {
            list.stale = true;
            continue;
        }
        GuardedCall(c, "a per-frame call", [&] { call(*c); });
        // A class without the call has just cleared its bit. The entry, not `c`: the call may have freed it.
        if (list.version != seen) {
            list.stale = true;
        } else if (const Component* after = list.entries[i - 1].component; !after || !(after->hooks & hook)) {
            list.stale = true;
        }
    }
    --list.walks;
    SweepHookList(hook);
}

void World::TrackHooks(Component& c) {
    for (std::uint8_t hook : {Component::HookFixedUpdate, Component::HookUpdate, Component::HookLateUpdate}) {
        if ((c.listed & hook) || !Runs(c, hook)) continue;
        HookList& list = hookLists[HookIndex(hook)];
        list.entries.insert(list.After(c.creationNumber), {c.creationNumber, &c});
        ++list.version;
        c.listed |= hook;
    }
}

void World::UntrackHooks(Component& c) {
    for (std::uint8_t hook : {Component::HookFixedUpdate, Component::HookUpdate, Component::HookLateUpdate}) {
        if (!(c.listed & hook)) continue;
        HookList& list = hookLists[HookIndex(hook)];
        const auto at =
            std::lower_bound(list.entries.begin(), list.entries.end(), c.creationNumber,
                             [](const HookList::Entry& e, std::uint64_t n) { return e.creationNumber < n; });
        ENGINE_ASSERT(at != list.entries.end() && at->component == &c);
        at->component = nullptr;
        list.stale = true;
    }
    c.listed = 0;
}

void World::SweepHookList(std::uint8_t hook) {
    HookList& list = hookLists[HookIndex(hook)];
    if (!list.stale || list.walks > 0) return;
    std::erase_if(list.entries, [hook](const HookList::Entry& e) {
        if (e.component && Runs(*e.component, hook)) return false;
        if (e.component) e.component->listed &= static_cast<std::uint8_t>(~hook);
        return true;
    });
    ++list.version;
    list.stale = false;
}

std::vector<WorldSystem*> World::Systems() const {
    return *systemsSnapshot;
}

void World::CallSystems(void (WorldSystem::*hook)()) {
    const auto list = systemsSnapshot; // held: a service created during the walk replaces the member
    for (WorldSystem* s : *list)
        (s->*hook)();
}

// Does not look for an existing service of the type; GetSystem does that first. A service whose
// constructor asks for another one is listed after it, because construction finishes before this
// call.
WorldSystem& World::AddSystem(std::type_index type, std::unique_ptr<WorldSystem> system) {
    WorldSystem& added = *system;
    systems.emplace_back(type, std::move(system));
    // A new list, not a change to the old one: a walk in progress keeps the list it started with.
    auto list = std::make_shared<std::vector<WorldSystem*>>();
    list->reserve(systems.size());
    for (const auto& entry : systems)
        list->push_back(entry.second.get());
    systemsSnapshot = std::move(list);
    return added;
}

// ---- Objects ----

std::unique_ptr<GameObject> World::NewDetachedObject(std::string name) {
    return std::make_unique<GameObject>(*this, std::move(name));
}

// Links the parent directly, leaving the default local pose, so the object starts at the parent's
// origin. The active flag is inherited before the object is adopted.
GameObject& World::CreateObject(std::string name, Transform* parent) {
    auto object = NewDetachedObject(std::move(name));
    GameObject& created = *object;
    if (parent) {
        created.transform->parent = parent;
        parent->children.push_back(created.transform);
        created.activeInHierarchy = parent->GetGameObject().activeInHierarchy;
    }
    std::vector<std::unique_ptr<GameObject>> tree;
    tree.push_back(std::move(object));
    Adopt(std::move(tree));
    NotifyTransformChanged();
    return created;
}

void World::Adopt(std::vector<std::unique_ptr<GameObject>> tree) {
    for (auto& object : tree) {
        object->registered = true;
        object->worldIndex = objects.size();
        for (auto& c : object->components)
            RegisterComponent(*c);
        objects.push_back(std::move(object));
    }
}

void World::RegisterComponent(Component& component) {
    component.worldIndex = components.size();
    component.creationNumber = ++componentsRegistered;
    components.push_back(&component);
    NotifyStructureChanged();
}

void World::CallAwake(Component& c) {
    // Set before the call so that an activation change made inside Awake does not wake the
    // component a second time.
    c.awoken = true;
    pendingStart.push_back({&c, c.GetHandle()});
    GuardedCall(&c, "Awake", [&c] { c.Awake(); });
}

void World::CallOnEnable(Component& c) {
    c.enableCalled = true;
    GuardedCall(&c, "OnEnable", [&c] { c.OnEnable(); });
}

void World::CallOnDisable(Component& c) {
    // Cleared before the call, so disabling or destroying the component from inside its own
    // OnDisable does not call it again.
    c.enableCalled = false;
    GuardedCall(&c, "OnDisable", [&c] { c.OnDisable(); });
}

// Nothing runs while a scene is being built or the object is inactive; AwakeAndEnable makes the
// calls later.
void World::CreateComponentLifecycle(Component& c) {
    if (buildingScene || !c.gameObject->activeInHierarchy) return;
    CallAwake(c);
    // Tested after Awake, which may have disabled or destroyed the component.
    if (c.enabled && !c.destroyed) CallOnEnable(c);
}

void World::AwakeAndEnable(const std::vector<GameObject*>& batch) {
    std::vector<Component*> list;
    for (GameObject* object : batch)
        for (auto& c : object->components)
            list.push_back(c.get());
    // Handles, because a creation call may destroy an object of the batch.
    std::vector<Handle> handles;
    handles.reserve(list.size());
    for (Component* c : list)
        handles.push_back(c->GetHandle());
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!Object::IsAlive(handles[i])) continue;
        Component& c = *list[i];
        if (!c.awoken && c.gameObject->activeInHierarchy) CallAwake(c);
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!Object::IsAlive(handles[i])) continue;
        Component& c = *list[i];
        if (c.awoken && c.enabled && !c.enableCalled && c.gameObject->activeInHierarchy) CallOnEnable(c);
    }
}

void World::CollectSubtree(GameObject& object, std::vector<GameObject*>& out) const {
    out.push_back(&object);
    for (Transform* child : object.transform->children)
        CollectSubtree(child->GetGameObject(), out);
}

void World::SetActive(GameObject& object, bool value) {
    if (object.activeSelf == value) return;
    object.activeSelf = value;
    if (object.destroyed) return;
    UpdateActivation(object);
}

void World::UpdateActivation(GameObject& root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    std::vector<GameObject*> switchedOn, switchedOff;
    for (GameObject* object : subtree) {
        const Transform* parent = object->transform->parent;
        const bool parentActive = parent ? parent->GetGameObject().activeInHierarchy : true;
        const bool now = object->activeSelf && parentActive;
        if (now == object->activeInHierarchy) continue;
        object->activeInHierarchy = now;
        if (now)
            for (auto& c : object->components)
                TrackHooks(*c);
        (now ? switchedOn : switchedOff).push_back(object);
    }
    if (!switchedOn.empty() || !switchedOff.empty()) NotifyStructureChanged();
    if (!root.registered || root.prototype || buildingScene) return;
    for (GameObject* object : switchedOff) {
        for (std::size_t i = 0; i < object->components.size(); ++i) {
            Component& c = *object->components[i];
            if (c.enableCalled) CallOnDisable(c);
            routines.StopOwnedBy(&c);
        }
    }
    if (!switchedOn.empty()) AwakeAndEnable(switchedOn);
}

void World::SetEnabled(Component& c, bool value) {
    if (c.enabled == value || &c == c.gameObject->transform) return;
    c.enabled = value;
    if (value) TrackHooks(c);
    NotifyStructureChanged();
    if (!c.gameObject->registered || c.destroyed || buildingScene || !c.gameObject->activeInHierarchy) return;
    if (value) {
        if (!c.awoken) CallAwake(c);
        if (!c.enableCalled && !c.destroyed) CallOnEnable(c);
    } else if (c.enableCalled) {
        CallOnDisable(c);
    }
}

void World::TearDown(const std::vector<Component*>& leaving) {
    for (Component* c : leaving) {
        if (c->enableCalled) CallOnDisable(*c);
        routines.StopOwnedBy(c);
    }
    for (Component* c : leaving)
        if (c->awoken) GuardedCall(c, "OnDestroy", [c] { c->OnDestroy(); });
}

// ---- Copies ----

std::vector<std::unique_ptr<GameObject>> World::CloneTree(const GameObject& original) {
    std::vector<std::unique_ptr<GameObject>> tree;
    std::unordered_map<const Object*, Object*> map;
    std::vector<std::pair<const Component*, Component*>> pairs;

    auto clone = [&](auto& self, const GameObject& source, Transform* parentCopy) -> void {
        auto copy = NewDetachedObject(source.name);
        GameObject& made = *copy;
        made.tag = source.tag;
        made.layer = source.layer;
        made.activeSelf = source.activeSelf;
        // A copy is not yet in the world: the flag follows the copied tree until it is placed.
        made.activeInHierarchy =
            source.activeSelf && (parentCopy ? parentCopy->GetGameObject().activeInHierarchy : true);
        made.transform->localPosition = source.transform->localPosition;
        made.transform->localRotation = source.transform->localRotation;
        made.transform->localScale = source.transform->localScale;
        if (parentCopy) {
            made.transform->parent = parentCopy;
            parentCopy->children.push_back(made.transform);
        }
        map[&source] = &made;
        map[source.transform] = made.transform;
        for (const auto& c : source.components) {
            if (c.get() == source.transform || c->destroyed || !c->type->createComponent) continue;
            std::unique_ptr<Component> fresh = c->type->createComponent();
            fresh->gameObject = &made;
            fresh->type = c->type;
            fresh->enabled = c->enabled;
            map[c.get()] = fresh.get();
            pairs.emplace_back(c.get(), fresh.get());
            made.components.push_back(std::move(fresh));
        }
        tree.push_back(std::move(copy));
        for (Transform* child : source.transform->children)
            if (!child->GetGameObject().destroyed) self(self, child->GetGameObject(), made.transform);
    };
    clone(clone, original, nullptr);

    RemapContext remap(map);
    for (auto& [source, copy] : pairs)
        for (const FieldInfo& field : source->type->fields)
            field.copy(copy, source, remap);
    return tree;
}

GameObject& World::Instantiate(const GameObject& original) {
    return Instantiate(original, nullptr);
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
    return InstantiateCopy(original, parent, nullptr);
}

GameObject& World::Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
    const std::pair<Vec3, Quat> pose{position, rotation};
    return InstantiateCopy(original, parent, &pose);
}

GameObject& World::InstantiateCopy(const GameObject& original, Transform* parent,
                                   const std::pair<Vec3, Quat>* pose) {
    auto tree = CloneTree(original);
    GameObject& root = *tree.front();
    root.name = CopyName(original.name, parent);
    if (parent) {
        root.transform->parent = parent;
        parent->children.push_back(root.transform);
    }
    // Place the copy before its creation calls, as if it had been made there.
    if (pose) {
        root.transform->SetPosition(pose->first);
        root.transform->SetRotation(pose->second);
    }
    std::vector<GameObject*> batch;
    for (auto& object : tree) {
        const Transform* p = object->transform->parent;
        object->activeInHierarchy = object->activeSelf && (p ? p->GetGameObject().activeInHierarchy : true);
        batch.push_back(object.get());
    }
    const bool live = !buildingScene;
    Adopt(std::move(tree));
    NotifyTransformChanged();
    if (live) AwakeAndEnable(batch);
    return root;
}

// ---- Destroy ----

void World::MarkDestroyed(GameObject& object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        o->destroyed = true;
        o->Invalidate();
        for (auto& c : o->components) {
            c->destroyed = true;
            c->Invalidate();
        }
    }
    object.transform->Detach();
    NotifyTransformChanged();
    NotifyStructureChanged();
}

void World::Destroy(GameObject& object) {
    if (object.destroyed) return;
    if (object.prototype || !object.registered) {
        Log::Error("Destroy of '" + object.name + "' refused: it is a template, not a scene object");
        return;
    }
    MarkDestroyed(object);
    pendingDestroyObjects.push_back(&object);
}

void World::Destroy(Component& component) {
    if (component.destroyed) return;
    if (&component == component.gameObject->transform) {
        Log::Error("A transform cannot be destroyed on its own; destroy its object instead");
        return;
    }
    component.destroyed = true;
    component.Invalidate();
    NotifyStructureChanged();
    pendingDestroyComponents.push_back(&component);
}

// Takes the object out of the deferred list so it is not finished a second time.
void World::DestroyImmediate(GameObject& object) {
    if (object.prototype) {
        Log::Error("DestroyImmediate of '" + object.name + "' refused: it is a template");
        return;
    }
    if (!object.destroyed) MarkDestroyed(object);
    std::erase(pendingDestroyObjects, &object);
    FinishDestroy(object);
}

void World::DestroyImmediate(Component& component) {
    if (&component == component.gameObject->transform) return;
    component.destroyed = true;
    component.Invalidate();
    NotifyStructureChanged();
    std::erase(pendingDestroyComponents, &component);
    FinishDestroy(component);
}

void World::FinishDestroy(GameObject& root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    std::vector<Component*> list;
    for (GameObject* o : subtree)
        for (auto& c : o->components)
            list.push_back(c.get());
    TearDown(list);
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
        FreeObject(**it);
}

void World::FinishDestroy(Component& c) {
    TearDown({&c});
    UntrackHooks(c);
    GameObject& owner = *c.gameObject;
    if (owner.registered && c.worldIndex < components.size() && components[c.worldIndex] == &c) {
        components[c.worldIndex] = nullptr;
        needsCompact = true;
    }
    std::erase_if(owner.components, [&c](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void World::FreeObject(GameObject& object) {
    for (auto& c : object.components) {
        UntrackHooks(*c);
        if (object.registered && c->worldIndex < components.size() && components[c->worldIndex] == c.get())
            components[c->worldIndex] = nullptr;
    }
    object.transform->Detach();
    for (Transform* child : object.transform->children)
        child->parent = nullptr;
    object.transform->children.clear();
    needsCompact = true;
    if (object.registered && object.worldIndex < objects.size() &&
        objects[object.worldIndex].get() == &object)
        objects[object.worldIndex].reset();
}

void World::RunDeferredDestroys() {
    while (!pendingDestroyObjects.empty() || !pendingDestroyComponents.empty()) {
        auto roots = std::move(pendingDestroyObjects);
        pendingDestroyObjects.clear();
        for (GameObject* root : roots)
            FinishDestroy(*root);
        auto single = std::move(pendingDestroyComponents);
        pendingDestroyComponents.clear();
        for (Component* c : single)
            FinishDestroy(*c);
    }
}

void World::DontDestroyOnLoad(GameObject& object) {
    if (object.transform->parent) {
        Log::Warning("DontDestroyOnLoad only works for root objects; '" + object.name + "' is a child");
        return;
    }
    object.persistent = true;
}

void World::UnloadSceneObjects() {
    RunDeferredDestroys();
    std::vector<GameObject*> roots;
    for (auto& object : objects)
        if (object && !object->destroyed && !object->transform->parent && !object->persistent)
            roots.push_back(object.get());
    std::vector<GameObject*> all;
    for (GameObject* root : roots)
        CollectSubtree(*root, all);
    std::vector<Component*> list;
    for (GameObject* o : all)
        for (auto& c : o->components)
            list.push_back(c.get());
    for (GameObject* root : roots)
        MarkDestroyed(*root);
    TearDown(list);
    // Destroy calls may have asked for more destroys of their own.
    RunDeferredDestroys();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        FreeObject(**it);
    Compact();
}

void World::Compact() {
    if (!needsCompact) return;
    std::erase(components, nullptr);
    for (std::size_t i = 0; i < components.size(); ++i)
        components[i]->worldIndex = i;
    std::erase_if(objects, [](const std::unique_ptr<GameObject>& o) { return !o; });
    for (std::size_t i = 0; i < objects.size(); ++i)
        objects[i]->worldIndex = i;
    needsCompact = false;
}

// ---- Queries ----

GameObject* World::FindWithTag(std::string_view tag) const {
    // Returns the first match in creation order. The null test is needed because an object freed
    // during the frame leaves an empty slot until Compact.
    for (const auto& o : objects)
        if (o && !o->destroyed && o->activeInHierarchy && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (const auto& o : objects)
        if (o && !o->destroyed && o->activeInHierarchy && o->tag == tag) found.push_back(o.get());
    return found;
}

// A plain name matches at any depth. For "Canvas/Panel", roots named "Canvas" are tried in turn
// with the rest, "Panel", so a second root of that name is searched if the first has no active
// match.
GameObject* World::Find(std::string_view nameOrPath) const {
    std::size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (const auto& o : objects)
            if (o && !o->destroyed && o->activeInHierarchy && o->name == nameOrPath) return o.get();
        return nullptr;
    }
    std::string_view rootName = nameOrPath.substr(0, slash);
    for (const auto& o : objects) {
        if (!o || o->destroyed || o->transform->parent || o->name != rootName) continue;
        if (Transform* t = o->transform->Find(nameOrPath.substr(slash + 1)))
            if (t->GetGameObject().activeInHierarchy) return &t->GetGameObject();
    }
    return nullptr;
}

std::string World::CopyName(const std::string& name, const Transform* parent) const {
    auto taken = [&](const std::string& candidate) {
        for (const auto& o : objects)
            if (o && !o->destroyed && !o->prototype && o->transform->parent == parent && o->name == candidate)
                return true;
        return false;
    };
    if (!taken(name)) return name;
    for (int number = 2;; ++number)
        if (std::string numbered = name + " " + std::to_string(number); !taken(numbered)) return numbered;
}

// Includes inactive and persistent roots, unlike the searches by name or tag, which want active
// objects.
std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects)
        if (o && !o->destroyed && !o->transform->parent) roots.push_back(o.get());
    return roots;
}

std::size_t World::ObjectCount() const {
    // Counts one by one because the list's size would include empty slots and objects waiting to
    // be destroyed.
    std::size_t n = 0;
    for (const auto& o : objects)
        if (o && !o->destroyed) ++n;
    return n;
}

} // namespace engine
