// Whether this process can open a window: a display server is named in the environment, or SDL is
// told to use a driver of its own (the offscreen one in tests).
#pragma once

#include <string>
#include <string_view>

namespace desktop {

bool HasDisplay();

// Pure: whether SDL's chosen video `driver` shows nothing a person can see (its offscreen and dummy
// drivers, where it falls back when no display server answers) without `requested` (SDL_VIDEODRIVER, or
// null) having asked for it.
bool IsUnaskedInvisibleDriver(std::string_view driver, const char* requested);

// The message for a display that could not be opened, naming what the environment points at.
std::string NoDisplayMessage(std::string_view driver);

} // namespace desktop
