#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return gameObject->GetTransform();
}
World& Component::GetWorld() const {
    return gameObject->GetWorld();
}
const FrameTime& Component::Time() const {
    return GetWorld().Time();
}

void Component::SetEnabled(bool value) {
    GetWorld().SetEnabled(*this, value);
}

bool Component::IsActiveAndEnabled() const {
    return enabled && !destroyed && gameObject->IsActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // The component's own enabled flag is left out on purpose of the rule that routines outlive
    // it: a switched-off component on an active object may still start one.
    if (destroyed || !gameObject->IsActiveInHierarchy()) {
        Log::Error("Routine of '" + GetType().name + "' on '" + gameObject->GetName() +
                   "' not started: the object is switched off");
        return {};
    }
    return GetWorld().Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle& handle) {
    GetWorld().Routines().Stop(handle);
    handle = {};
}

void Component::StopAllRoutines() {
    GetWorld().Routines().StopOwnedBy(this);
}

bool Component::IsRunning(RoutineHandle handle) const {
    return GetWorld().Routines().IsRunning(handle);
}

void Component::InvokeRepeating(std::string_view name, std::function<void()> call, float delay,
                                float period) {
    if (period <= 0) {
        Log::Warning("'" + GetType().name + "' on '" + gameObject->GetName() + "': repeating call '" +
                     std::string(name) + "' refused, its interval must be above 0");
        return;
    }
    GetWorld().Routines().Invoke(std::move(call), delay, period, this);
}

void Component::Invoke(std::function<void()> call, float delay) {
    GetWorld().Routines().Invoke(std::move(call), delay, 0, this);
}

void Component::CancelInvokes() {
    GetWorld().Routines().CancelInvokesOwnedBy(this);
}

bool Component::IsInvoking() const {
    return GetWorld().Routines().IsInvoking(this);
}

void ReportCallError(const Component* component, const char* call, std::exception_ptr error) {
    std::string who =
        component ? "[" + component->GetType().name + "] on '" + component->GetGameObject().GetName() + "'"
                  : std::string("[engine]");
    try {
        std::rethrow_exception(error);
    } catch (const MissingReference& missing) {
        const FieldInfo* field =
            component ? component->GetType().FieldAt(const_cast<Component*>(component), missing.refAddress)
                      : nullptr;
        Log::Error(who + ": required reference " +
                   (field ? "'" + field->name + "'" : std::string("(a local)")) + " is not set; " + call +
                   " ended");
    } catch (const std::exception& e) {
        Log::Error(who + ": " + call + " failed: " + e.what());
    } catch (...) {
        Log::Error(who + ": " + call + " failed");
    }
}

} // namespace engine
