#include "engine/scene/SceneWriter.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/scene/Asset.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/Project.h"

namespace engine {
namespace {

std::string ObjectPath(const GameObject& object) {
    std::string path = object.GetName();
    for (const Transform* p = object.GetTransform().GetParent(); p; p = p->GetParent())
        path = p->GetGameObject().GetName() + "/" + path;
    return path;
}

class SceneWriteContext final : public WriteContext {
public:
    explicit SceneWriteContext(World& world) : world(world) {}
    std::string PathOf(const Object* target) const override {
        if (auto* asset = dynamic_cast<const Asset*>(target)) return asset->GetName();
        const GameObject* object = dynamic_cast<const GameObject*>(target);
        if (!object)
            if (auto* component = dynamic_cast<const Component*>(target))
                object = &component->GetGameObject();
        if (!object) return {};
        if (object->IsPrototype()) {
            std::string name = world.Assets().TemplateNameOf(*object);
            if (!name.empty()) return "template:" + name;
        }
        return ObjectPath(*object);
    }

private:
    World& world;
};

} // namespace

json::Json WriteObjectJson(World& world, const GameObject& object) {
    SceneWriteContext context(world);
    json::Json entry = json::Json::object();
    entry["name"] = object.GetName();
    if (object.GetTag() != "Untagged") entry["tag"] = object.GetTag();
    if (object.GetLayer() != 0) {
        std::string_view layer = world.GetProject().LayerToName(object.GetLayer());
        entry["layer"] = layer.empty() ? json::Json(object.GetLayer()) : json::Json(std::string(layer));
    }
    if (!object.IsActiveSelf()) entry["active"] = false;
    const Transform& t = object.GetTransform();
    entry["position"] = FieldCodec<Vec3>::Write(t.GetLocalPosition(), context);
    entry["rotation"] = FieldCodec<Quat>::Write(t.GetLocalRotation(), context);
    if (t.GetLocalScale() != Vec3(1, 1, 1))
        entry["scale"] = FieldCodec<Vec3>::Write(t.GetLocalScale(), context);
    json::Json components = json::Json::array();
    for (const auto& c : object.Components()) {
        if (c.get() == &t) continue;
        json::Json component = json::Json::object();
        component["component"] = c->GetType().name;
        if (!c->IsEnabled()) component["enabled"] = false;
        for (const FieldInfo& field : c->GetType().fields)
            component[field.name] = field.write(c.get(), context);
        components.push_back(std::move(component));
    }
    if (!components.empty()) entry["components"] = std::move(components);
    json::Json children = json::Json::array();
    for (const Transform* child : t.Children())
        children.push_back(WriteObjectJson(world, child->GetGameObject()));
    if (!children.empty()) entry["children"] = std::move(children);
    return entry;
}

json::Json WriteSceneJson(World& world) {
    json::Json objects = json::Json::array();
    for (GameObject* root : world.RootObjects())
        objects.push_back(WriteObjectJson(world, *root));
    json::Json scene = json::Json::object();
    scene["objects"] = std::move(objects);
    return scene;
}

std::string SceneToText(World& world) {
    return json::Dump(WriteSceneJson(world), true);
}

} // namespace engine
