#include "app/Bake.h"

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/platform/DataFolder.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Project.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace app {
namespace {

// Only the warnings and errors: a scene's own start-up lines are no news here.
void PrintProblem(const engine::LogLine& line) {
    if (line.level == engine::LogLevel::Info) return;
    std::fprintf(stderr, "%s%s\n",
                 line.level == engine::LogLevel::Warning ? "warning: " : "error: ", line.text.c_str());
}

// 0 stored (or nothing to store when every scene is baked), 1 failed.
int BakeScene(const std::string& scene, bool named) {
    engine::Runtime world;
    engine::NavMesh& navigation = world.GetSystem<engine::NavMesh>();
    navigation.KeepTilesForStoring(true);
    if (!world.Scenes().LoadNow(scene)) return 1; // the load's error line says why
    if (!navigation.IsBaked()) {
        if (named)
            std::fprintf(stderr, "afterhours: nothing walkable in '%s'; no mesh stored\n", scene.c_str());
        return named ? 1 : 0;
    }
    const std::vector<unsigned char> bytes = navigation.StoredMesh();
    const auto path = engine::NavMesh::StoredMeshPath(world.ScenesRoot(), scene);
    engine::DataFolder folder(path.parent_path());
    const engine::IoResult written =
        folder.Write(path.filename().string(), {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (!written) {
        std::fprintf(stderr, "afterhours: %s\n", written.error.c_str());
        return 1;
    }
    std::printf("%s: %d polygons, %zu bytes in %s\n", scene.c_str(), navigation.PolygonCount(), bytes.size(),
                path.string().c_str());
    return 0;
}

} // namespace

int Bake(const BakeOptions& options) {
    const int sink = engine::Log::AddSink(PrintProblem);
    int status = 0;
    std::vector<std::string> scenes;
    {
        engine::Runtime world;
        if (!options.scene.empty() && !world.Scenes().IsKnownScene(options.scene)) {
            std::fprintf(stderr, "afterhours: no scene named '%s' in the game\n", options.scene.c_str());
            status = 2;
        }
        scenes = options.scene.empty() ? world.GetProject().scenes : std::vector<std::string>{options.scene};
    }
    if (status == 0)
        for (const std::string& scene : scenes)
            status = std::max(status, BakeScene(scene, !options.scene.empty()));
    engine::Log::RemoveSink(sink);
    return status;
}

} // namespace app
