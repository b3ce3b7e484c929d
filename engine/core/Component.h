// A component: a piece of behaviour or engine state attached to a game object, called by the world at
// creation, first frame, every frame, on contacts and when switched on, off or destroyed.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace engine {

class GameObject;
class Transform;
class World;
struct TypeInfo;
struct FrameTime;
class Collider;
struct Collision;
struct PointerEvent;

class Component : public Object {
public:
    ~Component() override;

    GameObject& GetGameObject() const { return *gameObject; }
    Transform& GetTransform() const;
    World& GetWorld() const;
    const FrameTime& Time() const;
    const TypeInfo& GetType() const { return *type; }
    // Place in the world's creation order: a component registered later has a higher number (0 before
    // it is registered). Services that keep their own lists sort them by it to match the world's queries.
    std::uint64_t GetCreationNumber() const { return creationNumber; }

    // A switched-off component gets no per-frame or contact calls; its routines keep running.
    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started; }

    // Components on the same object.
    template <class T>
    T* GetComponent() const;

    // Routines owned by this component: they end when its object is switched off or it is destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();
    bool IsRunning(RoutineHandle handle) const;

    // Repeating timed calls: `call` once after `delay` scaled seconds, then every `period` seconds while
    // this component lives. A period of 0 or less is refused with a warning.
    void InvokeRepeating(std::string_view name, std::function<void()> call, float delay, float period);
    void Invoke(std::function<void()> call, float delay);
    void CancelInvokes();
    bool IsInvoking() const;

    // Lifecycle calls, in the order the world makes them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { hooks &= ~HookFixedUpdate; }
    virtual void Update() { hooks &= ~HookUpdate; }
    virtual void LateUpdate() { hooks &= ~HookLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Contacts (the physics service makes these calls).
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    // Pointer events of the UI event system (the UI service makes these calls).
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerExit(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    // Editor gizmos: a hook for debug drawing; nothing is drawn headless.
    virtual void OnDrawGizmos() {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;

    // A per-frame hook that a class does not override clears its bit on its first call, so the world
    // stops calling it.
    enum : std::uint8_t { HookFixedUpdate = 1, HookUpdate = 2, HookLateUpdate = 4 };
    static constexpr int HookCount = 3;

    GameObject* gameObject = nullptr;
    const TypeInfo* type = nullptr;
    std::size_t worldIndex = 0; // slot in the world's component list
    std::uint64_t creationNumber = 0;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool enableCalled = false; // OnEnable was called and OnDisable not yet
    bool destroyed = false;
    std::uint8_t hooks = HookFixedUpdate | HookUpdate | HookLateUpdate;
    std::uint8_t listed = 0; // the hooks whose world list holds this component
};

// A game component: the base of every behaviour of the game's own code.
class Behaviour : public Component {};

// Logs the error of an engine call into a component (a missing reference names its field) so that the
// call ends and the frame goes on.
void ReportCallError(const Component* component, const char* call, std::exception_ptr error);

// Runs `body`, reporting whatever it throws against `component`.
template <class F>
void GuardedCall(const Component* component, const char* call, F&& body) {
    try {
        body();
    } catch (...) {
        ReportCallError(component, call, std::current_exception());
    }
}

} // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return gameObject->GetComponent<T>();
}
} // namespace engine
