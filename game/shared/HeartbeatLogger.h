// Logs a line on a fixed interval: the demo scene's sign that the frame loop and routines run.
#pragma once

#include "engine/core/World.h"

#include <string>

namespace game {

class HeartbeatLogger final : public engine::Behaviour {
public:
    float interval = 1; // s
    std::string message = "tick";

    static void Describe(engine::Fields<HeartbeatLogger>& f);

protected:
    void Start() override;

private:
    engine::Routine Beat();
    int beats = 0;
};

} // namespace game
