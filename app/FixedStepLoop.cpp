#include "app/FixedStepLoop.h"

#include "engine/core/World.h"
#include "engine/input/InputScript.h"

namespace app {

bool FixedStepLoop::Frame(engine::World& world, engine::InputScript& script) {
    script.Apply(world);
    world.Step(step);
    return true;
}

} // namespace app
