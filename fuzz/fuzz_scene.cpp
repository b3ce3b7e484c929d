// Scene files: any text given as a scene either loads or fails with a message, and a loaded scene runs.
#include "FuzzSupport.h"

#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "game/clocks/WorldTimer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    game::WorldTimer::ResetSceneCarryOver();
    engine::Runtime world;
    world.Scenes().RegisterSceneText("FuzzScene", std::string(fuzz::AsText(data, size)));
    const engine::LoadStatus status = world.Scenes().LoadNow("FuzzScene");
    if (!status) {
        if (status.message.empty()) fuzz::Fail("a scene failed to load without a message");
        return 0;
    }
    world.StepFrames(3, 1.0f / 30);
    return 0;
}
