#include "game/shared/SpawnPool.h"

namespace game {

void SpawnPool::Fill(engine::GameObject& owner, const engine::GameObject& original, int count) {
    engine::World& world = owner.GetWorld();
    if (!holder) {
        holder = &world.CreateObject("Pool", &owner.GetTransform());
        holder->SetActive(false); // its children never wake while they lie here
    }
    source = &original;
    for (int i = 0; i < count; ++i) {
        engine::GameObject& copy = world.Instantiate(original, &holder->GetTransform());
        copy.SetActive(false); // switched off itself, so that moving it out does not wake it yet
        copies.emplace_back(&copy);
    }
}

engine::GameObject& SpawnPool::Take(engine::World& world, const engine::GameObject& original,
                                    engine::Vec3 position, engine::Quat rotation, engine::Transform* parent) {
    while (&original == source && !copies.empty()) {
        const engine::Ref<engine::GameObject> next = copies.back();
        copies.pop_back();
        if (!next) continue; // destroyed with its holder
        engine::GameObject& copy = *next;
        copy.SetName(world.CopyName(original.GetName(), parent));
        // The same steps as a new copy: hung under the parent with the template's local pose, then placed.
        copy.GetTransform().SetParent(parent, false);
        copy.GetTransform().SetPosition(position);
        copy.GetTransform().SetRotation(rotation);
        copy.SetActive(original.IsActiveSelf());
        return copy;
    }
    return world.Instantiate(original, position, rotation, parent);
}

void SpawnPool::Clear(engine::World& world) {
    for (const engine::Ref<engine::GameObject>& copy : copies)
        if (copy) world.Destroy(*copy);
    copies.clear();
    if (holder) world.Destroy(*holder);
    holder = {};
}

} // namespace game
