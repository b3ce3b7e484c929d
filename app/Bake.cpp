#include "app/Bake.h"

#include "app/RunSession.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/platform/DataFolder.h"
#include "engine/scene/Project.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace app {
namespace {

// Only the warnings and errors: a scene's own start-up lines are no news here.
SessionOptions ProblemsOnly() {
    SessionOptions options;
    options.log = {stderr, false, false};
    return options;
}

// 0 stored (or nothing to store when every scene is baked), 1 failed.
int BakeScene(const std::string& scene, bool named) {
    RunSession session(ProblemsOnly());
    engine::World& world = session.World();
    engine::NavMesh& navigation = world.GetSystem<engine::NavMesh>();
    navigation.KeepTilesForStoring(true);
    if (!session.Start(scene)) return 1;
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
    std::vector<std::string> scenes;
    {
        RunSession session(ProblemsOnly());
        if (!options.scene.empty() && !session.CheckScene(options.scene)) return 2;
        scenes = options.scene.empty() ? session.World().GetProject().scenes
                                       : std::vector<std::string>{options.scene};
    }
    int status = 0;
    for (const std::string& scene : scenes)
        status = std::max(status, BakeScene(scene, !options.scene.empty()));
    return status;
}

} // namespace app
