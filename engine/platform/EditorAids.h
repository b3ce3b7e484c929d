// Editor aids that programs can run headless: a component's named context-menu commands and the
// asset-creation menu. Gizmo drawing is the Component::OnDrawGizmos hook, which draws nothing here.
#pragma once

#include "engine/platform/DataFolder.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class World;
class Asset;

// Runs the editor command `name` of `component`; false (with an error line) when it has none.
bool RunEditorCommand(Component& component, std::string_view name);
std::vector<std::string> EditorCommandsOf(const Component& component);

// The asset types offered by the asset-creation menu, by their menu path ("Horror/Upgrade").
std::vector<std::string> AssetMenuEntries();
// Makes a new asset of the menu entry's type with its default values, writes it to
// <folder>/<assetName>.json and registers it with the world's assets.
[[nodiscard]] IoResult CreateAssetFromMenu(World& world, std::string_view menuPath,
                                           std::string_view assetName, const std::filesystem::path& folder);

} // namespace engine
