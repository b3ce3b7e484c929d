// The rule of the stores kept across scene loads: the first live copy becomes the static instance and
// survives every later load; any later copy destroys its own object. (A candidate for game/shared.)
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace game::progression {

// True when `self` now holds `instance`; false when another live copy holds it and `self`'s object was
// destroyed (the caller then does nothing more).
template <class T>
bool ClaimPersistentInstance(engine::Ref<T>& instance, T& self) {
    engine::World& world = self.GetWorld();
    if (instance && instance.Get() != &self) {
        world.Destroy(self.GetGameObject());
        return false;
    }
    instance = &self;
    world.DontDestroyOnLoad(self.GetGameObject());
    return true;
}

} // namespace game::progression
