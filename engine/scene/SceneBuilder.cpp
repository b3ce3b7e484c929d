#include "engine/scene/SceneBuilder.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/Project.h"

#include <set>

namespace engine {

struct SceneBuilder::PendingRef {
    RefRequest request;
    RefAssign assign;
    std::string where;
};

// Passed to the field readers. It resolves nothing itself: a reference goes to the builder's queue
// with a copy of the current where, so where must be set before reading.
class SceneBuilder::Context final : public ReadContext {
public:
    explicit Context(SceneBuilder& builder) : builder(builder) { strictFields = true; }
    void DeferRef(RefRequest request, RefAssign assign) override {
        builder.pending.push_back({std::move(request), std::move(assign), where});
    }

private:
    SceneBuilder& builder;
};

namespace {

const std::set<std::string, std::less<>> ObjectKeys = {
    "name", "tag", "layer", "active", "position", "rotation", "scale", "template", "components", "children"};

} // namespace

SceneBuilder::SceneBuilder(World& world, std::string fileLabel)
    : world(world), fileLabel(std::move(fileLabel)) {}

// Defined here because destroying the pending vector needs the complete PendingRef, which the
// header only declares.
SceneBuilder::~SceneBuilder() = default;

// Keeps the first failure and ignores later ones. A non-empty error is what marks the whole build
// as failed.
void SceneBuilder::Fail(std::string message) {
    if (error.empty()) error = fileLabel + ": " + std::move(message);
}

LoadStatus SceneBuilder::Status() const {
    return {error.empty(), error};
}

GameObject* SceneBuilder::Build(const json::Json& entry, Transform* parent) {
    if (!error.empty()) return nullptr;
    if (!entry.is_object()) {
        Fail("an object entry must be a JSON object");
        return nullptr;
    }
    GameObject* made = nullptr;
    bool fromTemplate = false;
    if (entry.contains("template")) {
        if (!entry["template"].is_string()) {
            Fail("\"template\" must be a template's name");
            return nullptr;
        }
        std::string why;
        GameObject* prototype = world.Assets().LoadTemplate(entry["template"].get<std::string>(), &why);
        if (!prototype) {
            Fail(why);
            return nullptr;
        }
        auto tree = world.CloneTree(*prototype);
        made = tree.front().get();
        for (auto& o : tree)
            objects.push_back(std::move(o));
        fromTemplate = true;
    } else {
        objects.push_back(world.NewDetachedObject("GameObject"));
        made = objects.back().get();
    }
    if (parent) {
        // Detached trees are linked by hand: the world adopts them whole.
        made->GetTransform().SetParent(parent, false);
    } else {
        roots.push_back(made);
    }
    if (!BuildInto(*made, entry, fromTemplate)) return nullptr;
    return made;
}

bool SceneBuilder::BuildInto(GameObject& object, const json::Json& entry, bool fromTemplate) {
    Context context(*this);
    for (auto it = entry.begin(); it != entry.end(); ++it)
        if (!ObjectKeys.contains(it.key())) {
            Fail("object '" + PathOf(object) + "': unknown key '" + it.key() + "'");
            return false;
        }
    if (entry.contains("name")) {
        if (!entry["name"].is_string() || entry["name"].get<std::string>().empty()) {
            Fail("an object's \"name\" must be a non-empty string");
            return false;
        }
        object.SetName(entry["name"].get<std::string>());
    } else if (!fromTemplate) {
        Fail("an object entry needs a \"name\"");
        return false;
    }
    const std::string where = "object '" + PathOf(object) + "'";
    if (entry.contains("tag")) {
        const auto& tag = entry["tag"];
        if (!tag.is_string() || !world.GetProject().HasTag(tag.get<std::string>())) {
            Fail(where + ": unknown tag " + tag.dump() + " (tags are listed in project.json)");
            return false;
        }
        object.SetTag(tag.get<std::string>());
    }
    if (entry.contains("layer")) {
        const auto& layer = entry["layer"];
        int index = layer.is_string()           ? world.GetProject().NameToLayer(layer.get<std::string>())
                    : layer.is_number_integer() ? layer.get<int>()
                                                : -1;
        if (index < 0 || index >= Project::LayerCount) {
            Fail(where + ": unknown layer " + layer.dump());
            return false;
        }
        object.SetLayer(index);
    }
    if (entry.contains("active")) {
        if (!entry["active"].is_boolean()) {
            Fail(where + ": \"active\" must be true or false");
            return false;
        }
        // Not yet in the world: only the flags move.
        object.SetActive(entry["active"].get<bool>());
    }
    Transform& t = object.GetTransform();
    context.where = where;
    if (entry.contains("position")) {
        Vec3 p = t.GetLocalPosition();
        FieldCodec<Vec3>::Read(p, entry["position"], context);
        t.SetLocalPosition(p);
    }
    if (entry.contains("rotation")) {
        Quat q = t.GetLocalRotation();
        FieldCodec<Quat>::Read(q, entry["rotation"], context);
        t.SetLocalRotation(q);
    }
    if (entry.contains("scale")) {
        Vec3 s = t.GetLocalScale();
        FieldCodec<Vec3>::Read(s, entry["scale"], context);
        t.SetLocalScale(s);
    }
    if (context.Failed()) {
        Fail(context.errors.front());
        return false;
    }
    if (entry.contains("components")) {
        if (!entry["components"].is_array()) {
            Fail(where + ": \"components\" must be a list");
            return false;
        }
        std::vector<Component*> matched;
        for (const auto& c : entry["components"]) {
            ReadComponent(object, c, matched);
            if (!error.empty()) return false;
        }
    }
    if (entry.contains("children")) {
        if (!entry["children"].is_array()) {
            Fail(where + ": \"children\" must be a list");
            return false;
        }
        // On a template copy, an entry named like one of the copy's own children (and naming no template)
        // amends that child; any other entry adds a child.
        std::vector<GameObject*> copied;
        if (fromTemplate)
            for (Transform* child : object.GetTransform().Children())
                copied.push_back(&child->GetGameObject());
        for (const auto& child : entry["children"]) {
            GameObject* amended = nullptr;
            if (child.is_object() && !child.contains("template") && child.contains("name") &&
                child["name"].is_string())
                for (GameObject* c : copied)
                    if (c->GetName() == child["name"].get<std::string>()) {
                        amended = c;
                        break;
                    }
            if (amended ? !BuildInto(*amended, child, true) : !Build(child, &object.GetTransform()))
                return false;
        }
    }
    return error.empty();
}

void SceneBuilder::ReadComponent(GameObject& object, const json::Json& entry,
                                 std::vector<Component*>& matched) {
    const std::string where = "object '" + PathOf(object) + "'";
    if (!entry.is_object() || !entry.contains("component") || !entry["component"].is_string()) {
        Fail(where + ": a component entry needs \"component\": its type's name");
        return;
    }
    const std::string typeName = entry["component"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Get().FindByName(typeName);
    if (!type || !type->createComponent) {
        Fail(where + ": unknown component '" + typeName + "'");
        return;
    }
    // Reuse a component of exactly this type that the object already has and no entry has claimed yet:
    // one from the template, or one added because another component requires it.
    Component* component = nullptr;
    for (const auto& c : object.Components()) {
        if (&c->GetType() != type) continue;
        if (std::find(matched.begin(), matched.end(), c.get()) != matched.end()) continue;
        component = c.get();
        break;
    }
    if (!component) component = &object.AddComponent(*type);
    matched.push_back(component);

    Context context(*this);
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        if (key == "component") continue;
        if (key == "enabled") {
            if (!it.value().is_boolean()) {
                Fail(where + ", component '" + typeName + "': \"enabled\" must be true or false");
                return;
            }
            component->SetEnabled(it.value().get<bool>());
            continue;
        }
        const FieldInfo* field = type->FindField(key);
        context.where = where + ", component '" + typeName + "', field '" + key + "'";
        if (!field) {
            Fail(where + ", component '" + typeName + "': unknown field '" + key + "'");
            return;
        }
        field->read(component, it.value(), context);
        if (context.Failed()) {
            Fail(context.errors.front());
            return;
        }
    }
}

// Splits off the root's name and leaves the rest to Transform::Find: "Canvas/Panel/Text" looks for
// a root "Canvas", then "Panel/Text" below it. Without a slash the root itself is the answer. If
// several roots share the name, the next is tried when one lacks the rest of the path.
GameObject* SceneBuilder::FindPath(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (GameObject* root : roots) {
        if (root->GetName() != rootName) continue;
        if (slash == std::string_view::npos) return root;
        if (Transform* t = root->GetTransform().Find(path.substr(slash + 1))) return &t->GetGameObject();
    }
    return nullptr;
}

std::string SceneBuilder::PathOf(const GameObject& object) const {
    std::string path = object.GetName();
    for (const Transform* p = object.GetTransform().GetParent(); p; p = p->GetParent())
        path = p->GetGameObject().GetName() + "/" + path;
    return path;
}

Object* SceneBuilder::Resolve(const PendingRef& ref, std::string& why) {
    const RefRequest& r = ref.request;
    if (r.kind == RefKind::Asset) {
        Asset* asset = world.Assets().Load(r.path, typeid(void), &why);
        if (!asset) return nullptr;
        if (r.accepts && !r.accepts(asset)) {
            why = "asset '" + r.path + "' is not of the field's type";
            return nullptr;
        }
        return asset;
    }
    GameObject* object = nullptr;
    constexpr std::string_view TemplatePrefix = "template:";
    if (r.path.starts_with(TemplatePrefix)) {
        object = world.Assets().LoadTemplate(std::string_view(r.path).substr(TemplatePrefix.size()), &why);
        if (!object) return nullptr;
    } else {
        object = FindPath(r.path);
        if (!object) {
            why = "no object at path '" + r.path + "'";
            return nullptr;
        }
    }
    switch (r.kind) {
    case RefKind::GameObject:
        return object;
    case RefKind::Transform:
        return &object->GetTransform();
    case RefKind::Component:
        for (const auto& c : object->Components()) {
            if (!r.componentName.empty() ? c->GetType().name == r.componentName
                                         : (r.accepts && r.accepts(c.get())))
                return c.get();
        }
        why = "object '" + r.path + "' has no " +
              (r.componentName.empty() ? std::string("component of the field's type")
                                       : "'" + r.componentName + "'");
        return nullptr;
    case RefKind::Asset:
        break;
    }
    return nullptr;
}

// Must run after the last Build, or references to later objects would not be found. It stops at
// the first reference that cannot be resolved or that the field refuses.
LoadStatus SceneBuilder::Finish() {
    for (PendingRef& ref : pending) {
        if (!error.empty()) break;
        std::string why;
        Object* target = Resolve(ref, why);
        if (!target) {
            Fail(ref.where + ": " + why);
            break;
        }
        if (!ref.assign(target, why)) Fail(ref.where + ": " + why);
    }
    pending.clear();
    return Status();
}

} // namespace engine
