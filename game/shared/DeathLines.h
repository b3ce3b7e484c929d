// The lines the death components log as their sequence starts, so that the headless player and the
// soak can count deaths from the log.
#pragma once

#include <string_view>

namespace game {

inline bool IsDeathLine(std::string_view text) {
    return text.starts_with("[DefKill] Died at") || text == "Player entered trigger!" ||
           text == "Player collided!";
}

} // namespace game
