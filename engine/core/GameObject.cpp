#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace engine {

namespace detail {
const std::vector<Transform*>& ChildrenOf(const GameObject& object) {
    return object.GetTransform().Children();
}
GameObject& ObjectOf(const Transform& transform) {
    return transform.GetGameObject();
}
const Transform* ParentOf(const Transform& transform) {
    return transform.GetParent();
}
} // namespace detail

GameObject::GameObject(World& world, std::string name) : world(&world), name(std::move(name)) {
    auto t = std::make_unique<Transform>();
    t->gameObject = this;
    t->type = &TypeOf<Transform>();
    transform = t.get();
    components.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::Describe(Fields<GameObject>& f) {
    f.Operation("SetActive", &GameObject::SetActive);
}

void GameObject::SetActive(bool value) {
    world->SetActive(*this, value);
}

Component& GameObject::AddComponent(const TypeInfo& type) {
    // Requirements go in first, recursively: if A requires B and B requires C, the order is C, B,
    // A. A live component of exactly the needed type is not added twice.
    for (auto required : type.requiredComponents) {
        const TypeInfo* needed = required();
        bool present = false;
        for (const auto& c : components)
            if (!c->destroyed && c->type == needed) present = true;
        if (!present) AddComponent(*needed);
    }
    std::unique_ptr<Component> created = type.createComponent ? type.createComponent() : nullptr;
    if (!created) throw std::logic_error("type '" + type.name + "' is not a registered component");
    created->gameObject = this;
    created->type = &type;
    // Stays valid if the lifecycle call adds components and the vector reallocates, since the
    // component itself is on the heap.
    Component& component = *created;
    components.push_back(std::move(created));
    if (registered) {
        world->RegisterComponent(component);
        world->CreateComponentLifecycle(component);
    }
    return component;
}

} // namespace engine
