// The base of everything a Ref can point at: game objects, components and assets. Each object holds a
// generation-checked handle, so a reference reads as empty the moment its target is destroyed.
#pragma once

#include <cstdint>

namespace engine {

struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle GetHandle() const { return handle; }
    // False once the object is destroyed, even while its memory lives on until the end of the frame.
    bool IsAlive() const;
    static bool IsAlive(Handle handle);

protected:
    // Makes every reference to this object read as empty from now on.
    void Invalidate();

private:
    Handle handle;
};

} // namespace engine
