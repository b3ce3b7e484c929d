#include "engine/runtime/Runtime.h"

#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/SaveWriter.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/Project.h"
#include "engine/scene/SceneManager.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace {

std::filesystem::path MakeTemporaryFolder() {
    static std::atomic<int> counter{0};
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("afterhours-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

} // namespace

std::filesystem::path Runtime::DefaultScenesRoot() {
    if (const char* env = std::getenv("AFTERHOURS_SCENES"); env && *env) return env;
#ifdef AFTERHOURS_SOURCE_DIR
    return std::filesystem::path(AFTERHOURS_SOURCE_DIR) / "scenes";
#else
    return "scenes";
#endif
}

Runtime::Runtime(WorldOptions options) {
    scenesRoot = options.scenesRoot.empty() ? DefaultScenesRoot() : options.scenesRoot;
    project = std::make_unique<Project>();
    if (options.loadProject) project->Load(scenesRoot / "project.json");
    SetFixedDeltaTime(project->fixedDeltaTime);
    if (options.dataFolder.empty()) {
        temporaryDataFolder = MakeTemporaryFolder();
        dataFolder = std::make_unique<DataFolder>(temporaryDataFolder);
    } else {
        dataFolder = std::make_unique<DataFolder>(options.dataFolder);
    }
    saveWriter = std::make_unique<SaveWriter>(*dataFolder);
    prefs = std::make_unique<PreferenceStore>(*dataFolder);
    prefs->Load();
    application = std::make_unique<Application>();
    // The asset database and the scene manager reach the others through the world as they are made.
    WorldServices lent{.project = project.get(),
                       .data = dataFolder.get(),
                       .saves = saveWriter.get(),
                       .prefs = prefs.get(),
                       .application = application.get(),
                       .scenesRoot = &scenesRoot};
    Lend(lent);
    assets = std::make_unique<AssetDatabase>(*this);
    lent.assets = assets.get();
    Lend(lent);
    scenes = std::make_unique<SceneManager>(*this);
    lent.scenes = scenes.get();
    Lend(lent);
}

// The objects go first, while every service they may call in their destroy calls is still there.
Runtime::~Runtime() {
    DestroyEverything();
    scenes.reset();
    assets.reset();
    ClearSystems();
    saveWriter->Flush(); // the last saves are on disk, their failures told, while the log has its clock
    prefs.reset();
    saveWriter.reset();
    dataFolder.reset();
    if (!temporaryDataFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(temporaryDataFolder, ignored);
    }
}

void Runtime::FinishFrame() {
    saveWriter->ReportFailures();
    scenes->ProcessFrame();
}

} // namespace engine
