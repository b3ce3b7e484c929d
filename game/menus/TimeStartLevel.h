// A marker that some level scenes carry; it has no behaviour.
#pragma once

#include "engine/core/World.h"

namespace game {

class TimeStartLevel final : public engine::Behaviour {};

} // namespace game
