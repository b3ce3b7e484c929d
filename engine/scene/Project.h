// Project settings as data: tags, the 32 named layers, the scenes the game ships and the one it starts
// with, and the settings of the physics and navigation services.
#pragma once

#include "engine/core/Json.h"

#include <array>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Project {
public:
    static constexpr int LayerCount = 32;
    static constexpr int DefaultLayer = 0;
    static constexpr int RayPassLayer = 2; // "RayPass": objects that rays pass through

    Project(); // the built-in tags and layers, no scenes

    // Reads the project file; a missing or broken file logs an error and keeps the built-in settings.
    bool Load(const std::filesystem::path& file);
    bool LoadFromText(std::string_view text, std::string_view label);

    // -1 when no layer has the name.
    int NameToLayer(std::string_view name) const;
    std::string_view LayerToName(int layer) const;
    // A bit mask of the named layers; unknown names add nothing.
    int GetMask(std::initializer_list<std::string_view> names) const;
    // Every layer but the one rays ignore.
    static constexpr int DefaultRaycastLayers = ~(1 << RayPassLayer);

    bool HasTag(std::string_view tag) const;
    bool HasScene(std::string_view scene) const;

    std::vector<std::string> tags;
    std::array<std::string, LayerCount> layers;
    std::vector<std::string> scenes; // the scenes the game ships
    std::string startScene;
    float fixedDeltaTime = 0.02f; // s
    bool queriesHitTriggers = true;
    int asyncLoadFrames = 10; // frames an asynchronous load takes before it can activate
    json::Json physics = json::Json::object();
    json::Json navigation = json::Json::object();
    json::Json audio = json::Json::object(); // the mix's levels (see Audio)
};

} // namespace engine
