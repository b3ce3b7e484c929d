// Template files: read from a scenes folder that holds the game's templates and assets plus the input
// as one more template; it loads or fails with a message, and a loaded one can be copied and run.
#include "FuzzSupport.h"

#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "game/clocks/WorldTimer.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A copy of the game's scenes folder, made once per process and removed when it ends.
class ScenesCopy {
public:
    ScenesCopy()
        : root(fs::temp_directory_path() / ("afterhours-fuzz-template-" + std::to_string(::getpid()))) {
        fs::remove_all(root);
        fs::copy(fs::path(AFTERHOURS_SOURCE_DIR) / "scenes", root, fs::copy_options::recursive);
    }
    ~ScenesCopy() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    const fs::path root;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    game::WorldTimer::ResetSceneCarryOver();
    static const ScenesCopy scenes;
    const fs::path& root = scenes.root;
    {
        std::ofstream file(root / "templates" / "FuzzTemplate.json", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::WorldOptions options;
    options.scenesRoot = root;
    engine::Runtime world(options);
    std::string error;
    engine::GameObject* prototype = world.Assets().LoadTemplate("FuzzTemplate", &error);
    if (!prototype) {
        if (error.empty()) fuzz::Fail("a template failed to load without a message");
        return 0;
    }
    world.Instantiate(*prototype);
    world.StepFrames(2, 1.0f / 30);
    return 0;
}
