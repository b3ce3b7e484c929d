// A start pause: hides the main interface at once and stops time 1.5 scaled seconds later.
#pragma once

#include "engine/core/World.h"

namespace game {

class StopTimeDelayed final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> CanvasMain; // hidden at start

    // Starts time again; the interface stays hidden.
    void ResumeTime();

    static void Describe(engine::Fields<StopTimeDelayed>& f);

protected:
    void Start() override;

private:
    engine::Routine StopTimeDelayedEvent();
};

} // namespace game
