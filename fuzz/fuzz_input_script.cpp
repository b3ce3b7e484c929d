// Input scripts: any text either loads or fails with a message; a loaded script drives a world.
#include "FuzzSupport.h"

#include "engine/input/InputScript.h"
#include "engine/runtime/Runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    engine::InputScript script;
    const engine::InputScriptStatus status = script.LoadText(fuzz::AsText(data, size));
    if (!status) {
        if (status.message.empty()) fuzz::Fail("an input script failed without a message");
        return 0;
    }
    engine::Runtime world;
    for (int frame = 0; frame < 90 && !script.IsFinished(); ++frame) {
        script.Apply(world);
        world.Step(1.0f / 30);
    }
    return 0;
}
