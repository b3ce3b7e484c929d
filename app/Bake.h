// The navigation bake program: bakes the navigation mesh of one scene, or of every scene the game ships
// that has something walkable, and stores it as scenes/navmesh/<Scene>.bin for the scene loads to use.
#pragma once

#include <string>

namespace app {

struct BakeOptions {
    std::string scene; // empty: every shipped scene
};

// The process exit status: 0 when every mesh is stored, 1 when a load or a write fails, 2 for an
// unknown scene.
int Bake(const BakeOptions& options);

} // namespace app
