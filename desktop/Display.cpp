#include "desktop/Display.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <initializer_list>

namespace desktop {

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

bool IsUnaskedInvisibleDriver(std::string_view driver, const char* requested) {
    const auto same = [](std::string_view a, std::string_view b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](char x, char y) { return std::tolower(x) == std::tolower(y); });
    };
    if (!same(driver, "offscreen") && !same(driver, "dummy")) return false;
    // SDL_VIDEODRIVER may list several drivers, separated by commas.
    std::string_view asked = requested ? requested : "";
    while (!asked.empty()) {
        const auto comma = asked.find(',');
        if (same(asked.substr(0, comma), driver)) return false;
        asked = comma == std::string_view::npos ? std::string_view() : asked.substr(comma + 1);
    }
    return true;
}

std::string NoDisplayMessage(std::string_view driver) {
    std::string named;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value)
            named += std::string(named.empty() ? "" : ", ") + name + "=" + value;
    return "no display can be opened" + (named.empty() ? std::string() : " (" + named + ")") +
           "; SDL offers only its '" + std::string(driver) +
           "' driver, which shows nothing (set SDL_VIDEODRIVER to use it, or play --headless)";
}

} // namespace desktop
