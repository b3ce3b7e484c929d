#include "engine/ui/CanvasScaler.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
const bool scaleModeNames =
    RegisterEnum<CanvasScaler::ScaleMode>({"ConstantPixelSize", "ScaleWithScreenSize"});
const bool matchModeNames =
    RegisterEnum<CanvasScaler::ScreenMatchMode>({"MatchWidthOrHeight", "Expand", "Shrink"});

bool Positive(float v) {
    return v > 0 && std::isfinite(v);
}
} // namespace

void CanvasScaler::Describe(Fields<CanvasScaler>& f) {
    f.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Requires<Canvas>();
}

const bool canvasScalerRegistered = RegisterComponent<CanvasScaler>("CanvasScaler");

float CanvasScaler::ComputeScaleFactor(Vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return Positive(scaleFactor) ? scaleFactor : 1.0f;
    if (!Positive(screen.x) || !Positive(screen.y) || !Positive(referenceResolution.x) ||
        !Positive(referenceResolution.y))
        return 1;
    const float wide = screen.x / referenceResolution.x;
    const float high = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
        return std::min(wide, high);
    case ScreenMatchMode::Shrink:
        return std::max(wide, high);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    // In log space, so that doubling the width and halving the height cancel out at a match of 0.5.
    const float match = std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f) : 0.0f;
    return std::exp2(std::lerp(std::log2(wide), std::log2(high), match));
}

// The layout takes the factor from the canvas each time; a scaler coming or going moves everything.
void CanvasScaler::OnEnable() {
    GetWorld().GetSystem<UiSystem>().MarkLayoutChanged();
}
void CanvasScaler::OnDisable() {
    if (UiSystem* ui = GetWorld().FindSystem<UiSystem>()) ui->MarkLayoutChanged();
}

} // namespace engine
