#include "engine/scene/Project.h"

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {

Project::Project() {
    // The engine's own: no tag, the main camera's mark, the default layer and the one rays pass through.
    tags = {"Untagged", "MainCamera"};
    layers[DefaultLayer] = "Default";
    layers[RayPassLayer] = "RayPass";
}

bool Project::Load(const std::filesystem::path& file) {
    std::string error;
    const std::optional<std::string> text = ReadFileAt(file, SceneManager::MaxFileBytes, &error);
    if (!text) {
        Log::Error("Project settings: " + error + "; using the built-in settings");
        return false;
    }
    return LoadFromText(*text, file.string());
}

bool Project::LoadFromText(std::string_view text, std::string_view label) {
    auto parsed = json::Parse(text, json::DuplicateKeys::Refused);
    auto fail = [&](const std::string& why) {
        Log::Error("Project settings '" + std::string(label) + "': " + why + "; using the built-in settings");
        return false;
    };
    if (!parsed.value || !parsed.value->is_object())
        return fail(parsed.error.empty() ? "not a JSON object" : parsed.error);
    const json::Json& root = *parsed.value;
    Project read = *this;
    try {
        if (root.contains("tags"))
            for (const auto& t : root.at("tags"))
                if (!read.HasTag(t.get<std::string>())) read.tags.push_back(t.get<std::string>());
        if (root.contains("layers")) {
            for (auto it = root.at("layers").begin(); it != root.at("layers").end(); ++it) {
                int index = std::stoi(it.key());
                if (index < 0 || index >= LayerCount)
                    return fail("layer index " + it.key() + " is out of range");
                read.layers[static_cast<std::size_t>(index)] = it.value().get<std::string>();
            }
        }
        if (root.contains("scenes")) read.scenes = root.at("scenes").get<std::vector<std::string>>();
        if (root.contains("startScene")) read.startScene = root.at("startScene").get<std::string>();
        if (root.contains("fixedDeltaTime")) read.fixedDeltaTime = root.at("fixedDeltaTime").get<float>();
        if (root.contains("queriesHitTriggers"))
            read.queriesHitTriggers = root.at("queriesHitTriggers").get<bool>();
        if (root.contains("asyncLoadFrames")) read.asyncLoadFrames = root.at("asyncLoadFrames").get<int>();
        if (root.contains("physics")) read.physics = root.at("physics");
        if (root.contains("navigation")) read.navigation = root.at("navigation");
        if (root.contains("audio")) read.audio = root.at("audio");
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    if (!(read.fixedDeltaTime > 0)) return fail("fixedDeltaTime must be above 0");
    if (!read.startScene.empty() && !read.HasScene(read.startScene))
        return fail("the start scene is not in the scene list");
    *this = std::move(read);
    return true;
}

int Project::NameToLayer(std::string_view name) const {
    // Without this test an empty name would match the first layer that has no name. When two
    // layers share a name, the lower index wins.
    if (name.empty()) return -1;
    for (int i = 0; i < LayerCount; ++i)
        if (layers[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

// The view points into this object's own strings, so it should not be kept across another load.
std::string_view Project::LayerToName(int layer) const {
    if (layer < 0 || layer >= LayerCount) return {};
    return layers[static_cast<std::size_t>(layer)];
}

int Project::GetMask(std::initializer_list<std::string_view> names) const {
    int mask = 0;
    // Sets one bit per known name and skips unknown ones. With the built-in layers, "Water" (4)
    // and "UI" (5) give 16 + 32 = 48; a misspelt name adds nothing.
    for (std::string_view n : names)
        if (int layer = NameToLayer(n); layer >= 0) mask |= 1 << layer;
    return mask;
}

bool Project::HasTag(std::string_view tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool Project::HasScene(std::string_view scene) const {
    return std::find(scenes.begin(), scenes.end(), scene) != scenes.end();
}

} // namespace engine
