// Asks for frames as fast as the target rate allows: vertical sync off, the target frame rate set.
#pragma once

#include "engine/core/World.h"

namespace game {

class VorneFrame final : public engine::Behaviour {
public:
    // Target FPS
    int targetFrameRate = 480;

    static void Describe(engine::Fields<VorneFrame>& f);

protected:
    void Awake() override;

private:
    void ApplySettings();
};

} // namespace game
