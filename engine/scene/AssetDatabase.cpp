#include "engine/scene/AssetDatabase.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DataFolder.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

bool IsPlainName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find("..") == std::string_view::npos;
}

std::optional<std::string> ReadText(const std::filesystem::path& file) {
    return ReadFileAt(file, SceneManager::MaxFileBytes);
}

class AssetContext final : public ReadContext {
public:
    AssetContext(World& world, std::string label) : world(world), label(std::move(label)) {
        strictFields = true;
    }
    // Assets may name other assets (a material's texture, a definition's icon...); they load at once.
    void DeferRef(RefRequest request, RefAssign assign) override {
        std::string why;
        Object* target = nullptr;
        if (request.kind == RefKind::Asset)
            target = world.Assets().Load(request.path, typeid(void), &why);
        else if (request.path.starts_with("template:"))
            target = world.Assets().LoadTemplate(std::string_view(request.path).substr(9), &why);
        else
            why = "an asset can only refer to assets and templates";
        if (target && request.accepts && !request.accepts(target)) {
            target = nullptr;
            why = "'" + request.path + "' is not of the field's type";
        }
        if (!target || !assign(target, why)) Fail(why);
    }

private:
    World& world;
    std::string label;
};

} // namespace

AssetDatabase::AssetDatabase(World& world) : world(world) {}

AssetDatabase::~AssetDatabase() = default;

// Takes ownership and replaces an asset of the same name, which is destroyed, so nothing may still
// point to the old one. The asset keeps a pointer to type, which must outlive it.
void AssetDatabase::Adopt(std::string name, std::unique_ptr<Asset> asset, const TypeInfo& type) {
    asset->name = name;
    asset->type = &type;
    assets[std::move(name)] = std::move(asset);
}

Asset* AssetDatabase::Load(std::string_view name, std::type_index type, std::string* error) {
    auto fail = [&](std::string why) -> Asset* {
        if (error) *error = std::move(why);
        return nullptr;
    };
    auto it = assets.find(name);
    Asset* asset = it != assets.end() ? it->second.get() : nullptr;
    if (!asset) {
        if (!IsPlainName(name)) return fail("'" + std::string(name) + "' is not an asset name");
        const auto file = world.ScenesRoot() / "assets" / (std::string(name) + ".json");
        auto text = ReadText(file);
        if (!text) return fail("no asset named '" + std::string(name) + "' (" + file.string() + ")");
        std::string why;
        asset = LoadFromText(std::string(name), *text, &why);
        if (!asset) return fail(why);
    }
    if (type != typeid(void) && asset->type && asset->type->type != type)
        return fail("asset '" + std::string(name) + "' is a " + asset->type->name +
                    ", not the type asked for");
    return asset;
}

Asset* AssetDatabase::LoadFromText(std::string name, std::string_view text, std::string* error) {
    const std::string label = "asset '" + name + "'";
    auto fail = [&](std::string why) -> Asset* {
        if (error) *error = label + ": " + std::move(why);
        return nullptr;
    };
    auto parsed = json::Parse(text, json::DuplicateKeys::Refused);
    if (!parsed.value || !parsed.value->is_object())
        return fail(parsed.error.empty() ? "not a JSON object" : parsed.error);
    const json::Json& root = *parsed.value;
    if (!root.contains("type") || !root["type"].is_string()) return fail("needs \"type\"");
    const TypeInfo* type = TypeRegistry::Get().FindByName(root["type"].get<std::string>());
    if (!type || !type->createAsset)
        return fail("unknown asset type '" + root["type"].get<std::string>() + "'");
    std::unique_ptr<Asset> asset = type->createAsset();
    AssetContext context(world, label);
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() == "type") continue;
        const FieldInfo* field = type->FindField(it.key());
        if (!field) return fail("unknown field '" + it.key() + "'");
        context.where = label + ", field '" + it.key() + "'";
        field->read(asset.get(), it.value(), context);
        if (context.Failed()) {
            if (error) *error = context.errors.front();
            return nullptr;
        }
    }
    if (std::string why = asset->FinishLoading(world); !why.empty()) return fail(why);
    Asset* made = asset.get();
    Adopt(std::move(name), std::move(asset), *type);
    return made;
}

const std::filesystem::path& AssetDatabase::RealAssetsFolder() {
    std::filesystem::path folder = world.ScenesRoot() / "assets";
    if (folder != assetsFolder || realAssetsFolder.empty()) {
        std::error_code error;
        realAssetsFolder = std::filesystem::canonical(folder, error);
        if (error) realAssetsFolder.clear();
        assetsFolder = std::move(folder);
    }
    return realAssetsFolder;
}

GameObject* AssetDatabase::LoadTemplate(std::string_view name, std::string* error) {
    auto fail = [&](std::string why) -> GameObject* {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (auto it = templates.find(name); it != templates.end()) return it->second.front().get();
    if (!IsPlainName(name)) return fail("'" + std::string(name) + "' is not a template name");
    if (std::find(loadingTemplates.begin(), loadingTemplates.end(), name) != loadingTemplates.end())
        return fail("template '" + std::string(name) + "' contains itself");
    const auto file = world.ScenesRoot() / "templates" / (std::string(name) + ".json");
    auto text = ReadText(file);
    if (!text) return fail("no template named '" + std::string(name) + "' (" + file.string() + ")");
    auto parsed = json::Parse(*text, json::DuplicateKeys::Refused);
    if (!parsed.value) return fail(file.string() + ": " + (parsed.empty ? "empty file" : parsed.error));
    loadingTemplates.emplace_back(name);
    SceneBuilder builder(world, file.string());
    builder.Build(*parsed.value, nullptr);
    LoadStatus status = builder.Finish();
    loadingTemplates.pop_back();
    if (!status) return fail(status.message);
    return &AdoptTemplate(std::string(name), builder.TakeObjects());
}

GameObject& AssetDatabase::AdoptTemplate(std::string name, std::vector<std::unique_ptr<GameObject>> tree) {
    ENGINE_ASSERT(!tree.empty()); // a template that built without error has its root object
    for (auto& o : tree)
        o->prototype = true;
    auto& stored = templates[std::move(name)];
    stored = std::move(tree);
    return *stored.front();
}

std::string AssetDatabase::TemplateNameOf(const GameObject& prototype) const {
    // Compares addresses, so a child of a prototype or a live copy of it gives an empty name.
    for (const auto& [name, tree] : templates)
        if (!tree.empty() && tree.front().get() == &prototype) return name;
    return {};
}

GameObject& AssetDatabase::CreateTemplate(std::string name) {
    std::vector<std::unique_ptr<GameObject>> tree;
    // The name is still needed for the object, so it is moved only in the call after this one.
    tree.push_back(world.NewDetachedObject(name));
    return AdoptTemplate(std::move(name), std::move(tree));
}

} // namespace engine
