// The game's own mouse pointer: an arrow drawn over the frame where the engine's pointer stands, while
// relative mouse mode (mouse look that never stops) hides the system's cursor.
#pragma once

#include "desktop/render/Frame.h"

namespace desktop {

// `tip` in output pixels from the bottom-left; `pixelsPerPoint` scales the arrow on dense screens.
void AddDrawnCursor(render::Frame& frame, engine::Vec2 tip, float pixelsPerPoint);

} // namespace desktop
