/*
 * Registers a component without behaviour or fields under its name.
 */
#include "game/player/HouseInteractionManager.h"

namespace game {

const bool registered = engine::RegisterComponent<HouseInteractionManager>("HouseInteractionManager");

} // namespace game
