#include "game/menus/ForcedAspectRatio.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/render/Rendering.h"

namespace game {

void ForcedAspectRatio::Start() {
    SetRenderScale(renderScale);
}

// The pipeline clamps the value to its range (with a warning); the line reports what holds.
void ForcedAspectRatio::SetRenderScale(float scale) {
    engine::Rendering& rendering = GetWorld().GetSystem<engine::Rendering>();
    rendering.SetRenderScale(scale);
    engine::Log::Info("[ForcedAspectRatio] Render scale set to " +
                      engine::json::Dump(engine::json::FromFloat(rendering.GetRenderScale()), false));
}

void ForcedAspectRatio::Describe(engine::Fields<ForcedAspectRatio>& f) {
    f.Field("renderScale", &ForcedAspectRatio::renderScale)
        .Operation("SetRenderScale", &ForcedAspectRatio::SetRenderScale);
}

namespace {
const bool registered = engine::RegisterComponent<ForcedAspectRatio>("ForcedAspectRatio");
}

} // namespace game
