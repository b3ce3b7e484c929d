#include "desktop/platform/DrawnCursor.h"

#include <algorithm>

namespace desktop {
namespace {

constexpr int Rows = 16;       // points, from the tip down
constexpr float Slope = 0.65f; // points of width gained per row

void AddRect(render::Frame& frame, engine::Vec2 lo, engine::Vec2 hi, render::Color color) {
    render::UiItem item;
    item.color = color;
    item.size = hi - lo;
    item.corners[0] = {lo.x, lo.y, 0};
    item.corners[1] = {lo.x, hi.y, 0};
    item.corners[2] = {hi.x, hi.y, 0};
    item.corners[3] = {hi.x, lo.y, 0};
    frame.screenUi.push_back(std::move(item));
}

} // namespace

void AddDrawnCursor(render::Frame& frame, engine::Vec2 tip, float pixelsPerPoint) {
    const float u = std::max(pixelsPerPoint, 1.0f);
    // A dark outline under a light body, so that it reads on any background.
    for (int pass = 0; pass < 2; ++pass) {
        const bool body = pass == 1;
        for (int row = body ? 1 : 0; row < (body ? Rows - 1 : Rows); ++row) {
            const float width = 1 + Slope * static_cast<float>(row) + (body ? -1.0f : 1.0f);
            if (width <= 0) continue;
            const float top = tip.y - static_cast<float>(row) * u;
            const float left = tip.x + (body ? u : 0.0f);
            AddRect(frame, {left, top - u}, {left + width * u, top},
                    body ? render::Color{0.95f, 0.95f, 0.95f, 1} : render::Color{0.05f, 0.05f, 0.05f, 1});
        }
    }
}

} // namespace desktop
