// Scales a screen canvas to the window: the scene data is laid out for a reference resolution, and the
// canvas's element sizes, offsets and text are multiplied by one scale factor so the layout keeps its
// proportions at any window size. Anchors still place elements against the window itself, so an element
// anchored to a corner stays in that corner. Sits on the root canvas's object; world canvases ignore it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class Fields;

class CanvasScaler final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    // How the two ratios of the window to the reference resolution make one factor.
    enum class ScreenMatchMode {
        MatchWidthOrHeight, // a blend (in log space) of the width ratio (0) and the height ratio (1)
        Expand,             // the smaller ratio: the reference area always fits inside the window
        Shrink              // the larger ratio: the window always fits inside the reference area
    };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1;                // ConstantPixelSize: canvas units to pixels
    Vec2 referenceResolution{1920, 1080}; // pixels
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0; // 0 width .. 1 height

    // The factor for a window of `screen` pixels (1 for an empty window or reference).
    float ComputeScaleFactor(Vec2 screen) const;

    static void Describe(Fields<CanvasScaler>& f);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
