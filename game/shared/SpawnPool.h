// Copies of a template made while a scene loads and kept switched off, so that a spawn in play takes a
// ready copy instead of building new objects: a taken copy is placed, named and switched on as
// World::Instantiate would do it, and gets its creation and switched-on calls then.
#pragma once

#include "engine/core/World.h"

#include <vector>

namespace game {

class SpawnPool {
public:
    // Makes `count` copies of `original` under a switched-off holder object, a child of `owner`.
    void Fill(engine::GameObject& owner, const engine::GameObject& original, int count);
    // A copy of `original` at `position` and `rotation` under `parent` (a root when null): a pooled one
    // while the pool holds one made from `original`, else a new Instantiate.
    engine::GameObject& Take(engine::World& world, const engine::GameObject& original, engine::Vec3 position,
                             engine::Quat rotation, engine::Transform* parent = nullptr);
    // Destroys the copies not taken, and the holder.
    void Clear(engine::World& world);

private:
    engine::Ref<engine::GameObject> holder;
    const engine::GameObject* source = nullptr; // what the copies were made from
    std::vector<engine::Ref<engine::GameObject>> copies;
};

} // namespace game
