// A game object: a named node of the scene with a transform, a tag, a layer, an active flag and components.
#pragma once

#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

template <class T>
class Fields;

class Component;
class Transform;
class World;
struct TypeInfo;

class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& GetWorld() const { return *world; }
    Transform& GetTransform() const { return *transform; }

    const std::string& GetName() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    const std::string& GetTag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag == value; }
    int GetLayer() const { return layer; }
    void SetLayer(int value) { layer = value; }

    bool IsActiveSelf() const { return activeSelf; }
    // Active itself and every ancestor active.
    bool IsActiveInHierarchy() const { return activeInHierarchy; }
    // Switching off calls the switched-off call of its enabled components and ends their routines for
    // good; switching on calls the creation call of components never created, then the switched-on call.
    void SetActive(bool value);

    // A template's prototype is never awake and is found by no query; copies of it are.
    bool IsPrototype() const { return prototype; }

    // Components, in the order they were added; the transform comes first.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // GetComponent for a final class, by comparing type tables instead of casting (per-frame paths).
    template <class T>
    T* GetComponentOfExactType() const;
    // On this object or its descendants, depth first; switched-off objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // The same as GetComponentsInChildren, into `found` (cleared first), so a per-frame caller can keep
    // one buffer.
    template <class T>
    void GetComponentsInChildrenInto(std::vector<T*>& found, bool includeInactive = false) const;
    // On this object or its ancestors.
    template <class T>
    T* GetComponentInParent() const;

    // Adds a component (and the components it requires). On an active object it gets its creation and
    // switched-on calls at once.
    template <class T>
    T& AddComponent();
    Component& AddComponent(const TypeInfo& type);

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    static void Describe(Fields<GameObject>& f);

private:
    template <class T>
    void AppendComponentsInChildren(std::vector<T*>& found, bool includeInactive) const;

    friend class World;
    friend class Transform;
    friend class Component;
    friend class AssetDatabase;

    World* world;
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool prototype = false;
    bool registered = false; // in the world's lists (a loaded scene or a live copy)
    bool persistent = false; // kept across scene loads
    bool destroyed = false;
    Transform* transform = nullptr;
    std::size_t worldIndex = 0; // slot in the world's object list
    std::vector<std::unique_ptr<Component>> components;
};

namespace detail {
// Hierarchy steps that the templates below take without needing the whole Transform.
const std::vector<Transform*>& ChildrenOf(const GameObject& object);
GameObject& ObjectOf(const Transform& transform);
const Transform* ParentOf(const Transform& transform);
} // namespace detail

} // namespace engine

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

namespace detail {
// The component as a T, or nullptr. A component's type table is always its own class's, so a final class
// is told by comparing tables, without the string compares of a failing cast.
template <class T>
T* As(Component* c) {
    if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>)
        return &c->GetType() == &TypeOf<T>() ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}
} // namespace detail

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components)
        if (!c->destroyed)
            if (T* t = detail::As<T>(c.get())) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentOfExactType() const {
    static_assert(std::is_final_v<T>, "only a final class has no subclasses to miss");
    const TypeInfo* wanted = &TypeOf<T>();
    for (const auto& c : components)
        if (!c->destroyed && c->type == wanted) return static_cast<T*>(c.get());
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components)
        if (!c->destroyed)
            if (T* t = detail::As<T>(c.get())) found.push_back(t);
    return found;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : detail::ChildrenOf(*this))
        if (T* t = detail::ObjectOf(*child).GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    AppendComponentsInChildren(found, includeInactive);
    return found;
}

template <class T>
void GameObject::GetComponentsInChildrenInto(std::vector<T*>& found, bool includeInactive) const {
    found.clear();
    AppendComponentsInChildren(found, includeInactive);
}

template <class T>
void GameObject::AppendComponentsInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy) return;
    for (const auto& c : components)
        if (!c->destroyed)
            if (T* t = detail::As<T>(c.get())) found.push_back(t);
    for (Transform* child : detail::ChildrenOf(*this))
        detail::ObjectOf(*child).AppendComponentsInChildren(found, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform; t; t = detail::ParentOf(*t))
        if (T* found = detail::ObjectOf(*t).GetComponent<T>()) return found;
    return nullptr;
}

template <class T>
T& GameObject::AddComponent() {
    return static_cast<T&>(AddComponent(TypeOf<T>()));
}

} // namespace engine
