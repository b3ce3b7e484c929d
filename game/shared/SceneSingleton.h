// The scene-singleton rule: the first live copy of a component publishes itself as the class's static
// Instance; a later copy removes its own object. The stores kept across scene loads add one step.
#pragma once

#include "engine/core/Ref.h"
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

// As ClaimSceneInstance, and the instance's object then survives every later scene load.
template <class T>
bool ClaimPersistentInstance(engine::Ref<T>& instance, T& self) {
    if (!ClaimSceneInstance(instance, self)) return false;
    self.GetWorld().DontDestroyOnLoad(self.GetGameObject());
    return true;
}

} // namespace game
