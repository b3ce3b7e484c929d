// Whether this process can open a window: a display server is named in the environment, or SDL is
// told to use a driver of its own (the offscreen one in tests).
#pragma once

namespace desktop {

bool HasDisplay();

} // namespace desktop
