/*
 * Copies a whole-number speed into the world's time scale once, in Start; a later change to
 * GameSpeed has no effect by itself, and a negative value is logged and raised to 0.
 */
#include "game/menus/Fast.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <string>

namespace game {

void Fast::Start() {
    if (GameSpeed < 0)
        engine::Log::Warning("[Fast] GameSpeed " + std::to_string(GameSpeed) +
                             " is below 0; the time scale is set to 0.");
    GetWorld().SetTimeScale(static_cast<float>(std::max(GameSpeed, 0)));
}

void Fast::Describe(engine::Fields<Fast>& f) {
    f.Field("GameSpeed", &Fast::GameSpeed);
}

namespace {
const bool registered = engine::RegisterComponent<Fast>("Fast");
}

} // namespace game
