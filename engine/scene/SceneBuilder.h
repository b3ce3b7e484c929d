// Builds object trees from scene data (scene files and templates) into objects that are not yet part of
// the world, then resolves their references. Nothing is kept when any part of the data is wrong.
//
// An object entry:
//   { "name": "Door", "tag": "Untagged", "layer": "Default", "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],        (local; rotation in degrees)
//     "template": "Battery",                           (optional: start from a copy of a template)
//     "components": [ { "component": "BoxCollider", "enabled": true, "size": [1, 2, 1] } ],
//     "children": [ ... ] }
// On a template copy, a component entry sets fields on the copy's first unmatched component of that type
// (or adds one), and a child entry named like one of the copy's own children (and naming no template)
// amends that child the same way, so a scene can wire a template's inner objects to its own objects.
// References are written as a path of object names from a root ("Canvas/Panel/Text"),
// "template:Name" for a template, or an asset's name; an event listener as
//   { "target": "Canvas/Button", "component": "DoorButton", "operation": "OnPressed", "argument": 3 }.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;

struct LoadStatus {
    bool ok = true;
    std::string message;
    explicit operator bool() const { return ok; }
};

class SceneBuilder {
public:
    SceneBuilder(World& world, std::string fileLabel);
    ~SceneBuilder();

    // Builds one object entry (and its children) under `parent` (nullptr for a root).
    GameObject* Build(const json::Json& entry, Transform* parent);
    // Resolves every reference; after a failure nothing built here should be used.
    [[nodiscard]] LoadStatus Finish();
    [[nodiscard]] LoadStatus Status() const;

    std::vector<std::unique_ptr<GameObject>> TakeObjects() { return std::move(objects); }
    std::vector<GameObject*> Roots() const { return roots; }

private:
    struct PendingRef;
    class Context;

    bool BuildInto(GameObject& object, const json::Json& entry, bool fromTemplate);
    void ReadComponent(GameObject& object, const json::Json& entry, std::vector<Component*>& matched);
    Object* Resolve(const PendingRef& ref, std::string& error);
    GameObject* FindPath(std::string_view path) const;
    std::string PathOf(const GameObject& object) const;
    void Fail(std::string message);

    World& world;
    std::string fileLabel;
    std::vector<std::unique_ptr<GameObject>> objects; // pre-order
    std::vector<GameObject*> roots;
    std::vector<PendingRef> pending;
    std::string error;
};

} // namespace engine
