// A reference that scene data, statics and components hold across frames: it reads as empty once its
// target is destroyed, so "tested before use" is a plain `if (ref)`.
#pragma once

#include "engine/core/Object.h"

#include <concepts>
#include <cstddef>
#include <stdexcept>

namespace engine {

// Thrown when code dereferences an empty Ref. The engine catches it at the boundary of the engine call
// (a lifecycle call, a routine step, a UI binding), logs one error line naming the component and the
// field, and ends that call; the frame goes on.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const void* refAddress)
        : std::runtime_error("missing reference"), refAddress(refAddress) {}
    const void* refAddress;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target(target), handle(target ? target->GetHandle() : Handle{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::derived_from<U, T> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    explicit operator bool() const { return target && Object::IsAlive(handle); }
    // The target, or nullptr once it is destroyed.
    T* Get() const { return *this ? target : nullptr; }
    T* operator->() const { return &Required(); }
    T& operator*() const { return Required(); }
    T& Required() const {
        if (!*this) throw MissingReference(this);
        return *target;
    }
    void Reset() { *this = Ref(); }

    // Two refs are equal when they name the same live target; all empty refs are equal.
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* target = nullptr;
    Handle handle;
};

} // namespace engine
