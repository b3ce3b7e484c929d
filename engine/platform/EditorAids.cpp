#include "engine/platform/EditorAids.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/scene/AssetDatabase.h"

namespace engine {

bool RunEditorCommand(Component& component, std::string_view name) {
    for (const OperationInfo& op : component.GetType().operations) {
        if (!op.editorCommand || op.name != name) continue;
        GuardedCall(&component, "an editor command", [&] { op.invoke(&component, {}); });
        // Says that the command was found, not how it went.
        return true;
    }
    Log::Error("'" + component.GetType().name + "' has no editor command '" + std::string(name) + "'");
    return false;
}

std::vector<std::string> EditorCommandsOf(const Component& component) {
    std::vector<std::string> names;
    for (const OperationInfo& op : component.GetType().operations)
        if (op.editorCommand) names.push_back(op.name);
    return names;
}

std::vector<std::string> AssetMenuEntries() {
    std::vector<std::string> entries;
    for (const TypeInfo* type : TypeRegistry::Get().All())
        if (type->createAsset && !type->assetMenuPath.empty()) entries.push_back(type->assetMenuPath);
    return entries;
}

IoResult CreateAssetFromMenu(World& world, std::string_view menuPath, std::string_view assetName,
                             const std::filesystem::path& folder) {
    const TypeInfo* type = nullptr;
    for (const TypeInfo* t : TypeRegistry::Get().All())
        if (t->createAsset && t->assetMenuPath == menuPath) type = t;
    if (!type) return {false, "no asset menu entry '" + std::string(menuPath) + "'"};
    if (!DataFolder::IsValidName(assetName))
        return {false, "'" + std::string(assetName) + "' is not an asset name"};
    std::unique_ptr<Asset> fresh = type->createAsset();
    json::Json record = WriteRecord(*type, fresh.get(), WriteContext{});
    json::Json file = json::Json::object();
    file["type"] = type->name;
    for (auto it = record.begin(); it != record.end(); ++it)
        file[it.key()] = it.value();
    const std::string text = json::Dump(file, true);
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    DataFolder target(folder);
    if (IoResult written = target.Write(std::string(assetName) + ".json", text); !written) return written;
    std::string error;
    if (!world.Assets().LoadFromText(std::string(assetName), text, &error)) return {false, error};
    return {};
}

} // namespace engine
