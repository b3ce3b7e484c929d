// Makes a list of buttons usable only while they are within reach of this object, every frame (UI rays
// pass through walls, so reach is what keeps far buttons out of use).
#pragma once

#include "engine/core/World.h"
#include "engine/ui/Button.h"

#include <vector>

namespace game {

class PlayerInteractionRange final : public engine::Behaviour {
public:
    // Interaction settings
    float interactionDistance = 3; // m, straight-line reach; a button exactly this far is usable
    // Buttons to check
    std::vector<engine::Ref<engine::Button>> buttons;

    // Rules
    static bool InReach(engine::Vec3 from, engine::Vec3 button, float distance);

    static void Describe(engine::Fields<PlayerInteractionRange>& f);

protected:
    void Update() override;
    // The reach as a green wire sphere, in the editor.
    void OnDrawGizmos() override {}
};

} // namespace game
