/*
 * Start hides the canvas and leaves the stop to a routine, so the scene plays on for a moment
 * before the time scale drops to 0.
 */
#include "game/menus/StopTimeDelayed.h"

namespace game {

void StopTimeDelayed::Start() {
    if (CanvasMain) CanvasMain->SetActive(false);
    StartRoutine(StopTimeDelayedEvent());
}

// Stops time once, even after a ResumeTime in between.
engine::Routine StopTimeDelayed::StopTimeDelayedEvent() {
    // Counted in scaled time: at a time scale of 0.5 this wait lasts 3 real seconds.
    co_await engine::Wait(1.5f);
    GetWorld().SetTimeScale(0);
}

void StopTimeDelayed::ResumeTime() {
    GetWorld().SetTimeScale(1);
}

void StopTimeDelayed::Describe(engine::Fields<StopTimeDelayed>& f) {
    f.Field("CanvasMain", &StopTimeDelayed::CanvasMain).Operation("ResumeTime", &StopTimeDelayed::ResumeTime);
}

namespace {
const bool registered = engine::RegisterComponent<StopTimeDelayed>("StopTimeDelayed");
}

} // namespace game
