// A start pause: hides the main interface and stops time as the scene starts.
#pragma once

#include "engine/core/World.h"

namespace game {

class StopTime final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> CanvasMain; // hidden at start

    // Starts time again; the interface stays hidden.
    void ResumeTime();

    static void Describe(engine::Fields<StopTime>& f);

protected:
    void Start() override;
};

} // namespace game
