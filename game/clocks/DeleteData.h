// Wipes the player's progress when its object is first switched on: the world save file and the whole
// preference store, then reloads the scene.
#pragma once

#include "engine/core/World.h"

namespace game {

class DeleteData final : public engine::Behaviour {
public:
    static void Describe(engine::Fields<DeleteData>& f);

protected:
    void Start() override;
};

} // namespace game
