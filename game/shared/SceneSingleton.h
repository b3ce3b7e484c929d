// The scene-singleton pattern: the first live copy of a component publishes itself as the class's
// static Instance; a later copy removes its own object.
#pragma once

#include "engine/core/World.h"

namespace game {

// Call from Awake. True when `self` is now the instance; false when another live one holds the place,
// in which case `self`'s object has been destroyed and the caller should do nothing more.
template <class T>
bool ClaimSceneInstance(engine::Ref<T>& instance, T& self) {
    if (instance && instance.Get() != &self) {
        self.GetWorld().Destroy(self.GetGameObject());
        return false;
    }
    instance = &self;
    return true;
}

} // namespace game
