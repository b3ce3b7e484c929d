// Where a frame shows a label, found as a person finds it: the text drawn on the screen and the
// rectangle drawn under it (a button's plate). The CI's window check and the device-input tests click
// there.
#pragma once

#include "desktop/render/Frame.h"

#include <optional>
#include <string_view>

namespace desktop::render {

// A rectangle of the screen in output pixels from the bottom-left.
struct ScreenRect {
    Vec2 min{0, 0}, max{0, 0};

    Vec2 Centre() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
};

// The first screen text that reads exactly `label`: the last flat rectangle drawn before it under its
// centre, else the text's own rectangle. Empty when no such text is drawn.
std::optional<ScreenRect> FindLabel(const Frame& frame, std::string_view label);

} // namespace desktop::render
