// The running game as a host makes it: the world (engine/core/World.h) and the services it reaches but
// does not own, the project settings, the assets, the scene manager, the data folder, the preference store
// and the application flags. They are made before the world's first frame and outlive its objects.
//
//     engine::Runtime world({.scenesRoot = folder});
//     world.Scenes().LoadNow("Office");
//     world.StepSeconds(1);
#pragma once

#include "engine/core/World.h"

#include <filesystem>
#include <memory>

namespace engine {

struct WorldOptions {
    std::filesystem::path scenesRoot; // empty: $AFTERHOURS_SCENES, else the source tree's scenes/
    std::filesystem::path dataFolder; // empty: a fresh temporary folder, removed with the world
    bool loadProject = true;          // read <scenesRoot>/project.json
};

class Runtime final : public World {
public:
    explicit Runtime(WorldOptions options = {});
    ~Runtime() override;
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Where a runtime finds the scenes when its options name no folder: $AFTERHOURS_SCENES, else the
    // source tree's scenes/.
    static std::filesystem::path DefaultScenesRoot();

private:
    void FinishFrame() override;

    std::filesystem::path scenesRoot;
    std::filesystem::path temporaryDataFolder;
    std::unique_ptr<Project> project;
    std::unique_ptr<DataFolder> dataFolder;
    std::unique_ptr<SaveWriter> saveWriter; // after the folder it writes to, so it goes first
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<Application> application;
    std::unique_ptr<AssetDatabase> assets;
    std::unique_ptr<SceneManager> scenes;
};

} // namespace engine
