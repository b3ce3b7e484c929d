// A collider's shape field (size, radius, height, centre...): reads and is assigned as a plain T, and
// every write is counted, so the physics service compares the colliders' shapes only after one was
// written instead of at every query.
#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

namespace detail {
// Writes of any shape field so far, in every world (a write elsewhere only costs one extra compare).
inline std::atomic<std::uint64_t> shapeFieldWrites{0};
inline std::uint64_t ShapeFieldWrites() {
    return shapeFieldWrites.load(std::memory_order_relaxed);
}
} // namespace detail

template <class T>
class ShapeField {
public:
    explicit ShapeField(T value) : value(value) {}
    ShapeField(const ShapeField& other) : value(other.value) { Written(); }
    ShapeField& operator=(const ShapeField& other) {
        value = other.value;
        Written();
        return *this;
    }
    ShapeField& operator=(const T& v) {
        value = v;
        Written();
        return *this;
    }
    ~ShapeField() = default;

    operator const T&() const { return value; } // NOLINT(google-explicit-constructor)
    const T& Get() const { return value; }
    friend bool operator==(const ShapeField& a, const T& b) { return a.value == b; }

private:
    static void Written() { detail::shapeFieldWrites.fetch_add(1, std::memory_order_relaxed); }
    T value;
};

} // namespace engine
