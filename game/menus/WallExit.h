// The exit wall of the office: walking into it starts the basement chapter.
#pragma once

#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace game {

class WallExit final : public engine::Behaviour {
protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace game
