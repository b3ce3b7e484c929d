// Stored navigation meshes: any bytes given as a scene's stored mesh are used or refused with a reason,
// and a mesh taken from them answers queries and carving. Each input is tried as it is and, re-sealed
// with the scene's key and a fresh checksum, past the file's header, so the tiles themselves get fuzzed.
#include "FuzzSupport.h"

#include "engine/nav/NavMesh.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"

#include <span>
#include <vector>

namespace {

constexpr std::size_t HeaderSize = 28; // magic, version, key, checksum

struct Room {
    engine::Runtime world;
    engine::NavMesh& nav = world.GetSystem<engine::NavMesh>();
    std::uint64_t key = 0;

    Room() {
        world.Scenes().RegisterSceneText("FuzzRoom", R"({"objects": [
            {"name": "Floor", "position": [0, -0.1, 0],
             "components": [{"component": "NavMeshSource", "size": [12, 0.2, 8]}]},
            {"name": "Wall", "position": [0, 1, -1],
             "components": [{"component": "NavMeshSource", "size": [0.4, 2, 5]}]},
            {"name": "Door", "position": [3, 1, 2],
             "components": [{"component": "NavMeshObstacle", "carving": true, "size": [0.3, 2, 3]}]}]})");
        if (!world.Scenes().LoadNow("FuzzRoom")) fuzz::Fail("the fuzz room does not load");
        key = nav.GeometryKey();
    }

    void Try(std::span<const unsigned char> bytes) {
        std::string why;
        if (!nav.LoadStored(bytes, why)) {
            if (why.empty()) fuzz::Fail("a stored mesh was refused without a reason");
            if (nav.IsBaked()) fuzz::Fail("a refused stored mesh left a mesh behind");
            return;
        }
        std::vector<engine::Vec3> corners;
        nav.CalculatePath({-4, 0, -3}, {4, 0, 3}, corners);
        engine::NavMeshHit hit;
        nav.SamplePosition({1, 0.5f, 1}, hit, 2);
        // Moving the door rebuilds the tiles it leaves and enters.
        world.Find("Door")->GetTransform().SetPosition({-3, 1, 2});
        nav.CalculatePath({-4, 0, -3}, {4, 0, 3}, corners);
        world.Find("Door")->GetTransform().SetPosition({3, 1, 2});
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    static Room room;
    const std::span<const unsigned char> input(data, size);
    room.Try(input);
    if (size >= HeaderSize) room.Try(engine::NavMesh::SealStoredMesh(input.subspan(HeaderSize), room.key));
    return 0;
}
