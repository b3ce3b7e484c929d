// The lines the death components log as their sequence starts: the components write these, and the run
// summary and the soak count deaths from them, so the three can never disagree.
#pragma once

#include <string_view>

namespace game::death_lines {

inline constexpr std::string_view DefKillPrefix = "[DefKill] Died at"; // then the clock and the rewind
inline constexpr std::string_view Kill = "Player entered trigger!";
inline constexpr std::string_view KillNonTrigger = "Player collided!";

} // namespace game::death_lines

namespace game {

inline bool IsDeathLine(std::string_view text) {
    return text.starts_with(death_lines::DefKillPrefix) || text == death_lines::Kill ||
           text == death_lines::KillNonTrigger;
}

} // namespace game
