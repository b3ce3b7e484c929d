// Headless frames: the run's script feeds the devices, then the world steps by a fixed frame length, as
// fast as the machine goes, so that a run repeats exactly.
#pragma once

#include "app/FrameHost.h"

namespace app {

class FixedStepLoop final : public FrameHost {
public:
    explicit FixedStepLoop(double step) : step(static_cast<float>(step)) {}
    bool Frame(engine::World& world, engine::InputScript& script) override;

private:
    float step; // s per frame
};

} // namespace app
