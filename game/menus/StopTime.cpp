/*
 * Start sets the world's time scale to 0 and ResumeTime, offered as a bindable operation, sets it
 * to 1, whatever scale ran before.
 */
#include "game/menus/StopTime.h"

namespace game {

void StopTime::Start() {
    if (CanvasMain) CanvasMain->SetActive(false);
    GetWorld().SetTimeScale(0);
}

void StopTime::ResumeTime() {
    GetWorld().SetTimeScale(1);
}

void StopTime::Describe(engine::Fields<StopTime>& f) {
    f.Field("CanvasMain", &StopTime::CanvasMain).Operation("ResumeTime", &StopTime::ResumeTime);
}

namespace {
const bool registered = engine::RegisterComponent<StopTime>("StopTime");
}

} // namespace game
