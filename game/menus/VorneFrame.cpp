/*
 * Awake writes both values to the application once, so a later change of targetFrameRate has no
 * effect until ApplySettings runs again.
 */
#include "game/menus/VorneFrame.h"

#include "engine/platform/Application.h"

namespace game {

void VorneFrame::Awake() {
    ApplySettings();
}

void VorneFrame::ApplySettings() {
    GetWorld().App().vSyncCount = 0;
    GetWorld().App().targetFrameRate = targetFrameRate;
}

void VorneFrame::Describe(engine::Fields<VorneFrame>& f) {
    f.Field("targetFrameRate", &VorneFrame::targetFrameRate);
}

namespace {
const bool registered = engine::RegisterComponent<VorneFrame>("VorneFrame");
}

} // namespace game
