// Loads assets (scenes/assets/<Name>.json) and templates (scenes/templates/<Name>.json) by name, once,
// and keeps them for the life of the world. A template is kept as a prototype tree that is never awake;
// the world copies it to make live objects.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/scene/Asset.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class World;

class AssetDatabase {
public:
    explicit AssetDatabase(World& world);
    ~AssetDatabase();

    // The asset of that name and type; nullptr with `error` set when it is missing or of another type.
    Asset* Load(std::string_view name, std::type_index type, std::string* error = nullptr);
    template <class T>
    T* Load(std::string_view name, std::string* error = nullptr) {
        return static_cast<T*>(Load(name, typeid(T), error));
    }
    // The template's prototype root; nullptr with `error` set when it is missing or broken.
    GameObject* LoadTemplate(std::string_view name, std::string* error = nullptr);

    // Assets and templates made in code (tests, editor tools); they replace any file of the same name.
    template <class T>
    T& Create(std::string name) {
        auto asset = std::make_unique<T>();
        T& made = *asset;
        Adopt(std::move(name), std::move(asset), TypeOf<T>());
        return made;
    }
    GameObject& CreateTemplate(std::string name);
    // Registers a template tree built elsewhere (the scene loader builds the files).
    GameObject& AdoptTemplate(std::string name, std::vector<std::unique_ptr<GameObject>> tree);
    // The name a prototype root was loaded under ("" for other objects).
    std::string TemplateNameOf(const GameObject& prototype) const;
    // Reads an asset from JSON text: {"type": "AudioClip", <field>: <value>...}.
    Asset* LoadFromText(std::string name, std::string_view text, std::string* error = nullptr);
    // The assets folder (scenes/assets/) with every link on its way resolved; empty when it cannot be.
    // Worked out once per folder: each sound file a clip names is checked against it.
    const std::filesystem::path& RealAssetsFolder();

private:
    void Adopt(std::string name, std::unique_ptr<Asset> asset, const TypeInfo& type);

    World& world;
    std::map<std::string, std::unique_ptr<Asset>, std::less<>> assets;
    std::map<std::string, std::vector<std::unique_ptr<GameObject>>, std::less<>> templates;
    std::vector<std::string> loadingTemplates; // guards against templates that contain themselves
    std::filesystem::path assetsFolder, realAssetsFolder;
};

} // namespace engine
