// Drives the frames of a play run: the fixed-step loop of headless play, or the window loop.
#pragma once

namespace engine {
class InputScript;
class World;
} // namespace engine

namespace app {

class FrameHost {
public:
    virtual ~FrameHost() = default;
    // One frame: feed the devices (the run's script first), then step the world. False ends the run
    // before the frame.
    virtual bool Frame(engine::World& world, engine::InputScript& script) = 0;
};

} // namespace app
