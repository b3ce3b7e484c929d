/*
 * Only registers the type under its name; nothing here runs later.
 */
#include "game/menus/TimeStartLevel.h"

namespace game {

namespace {
const bool registered = engine::RegisterComponent<TimeStartLevel>("TimeStartLevel");
}

} // namespace game
