/*
 * Compares the distance from this object to each listed button with the reach and writes the
 * answer to the button's interactable flag, skipping empty entries.
 */
#include "game/player/PlayerInteractionRange.h"

namespace game {

// Height counts as well: a button 2 m ahead and 2.5 m up is about 3.2 m away, out of a reach of 3.
bool PlayerInteractionRange::InReach(engine::Vec3 from, engine::Vec3 button, float distance) {
    return engine::math::Distance(from, button) <= distance;
}

void PlayerInteractionRange::Update() {
    const engine::Vec3 position = GetTransform().GetPosition();
    // Written every frame, whoever set the flag in between.
    for (const auto& button : buttons)
        if (button)
            button->interactable =
                InReach(position, button->GetTransform().GetPosition(), interactionDistance);
}

void PlayerInteractionRange::Describe(engine::Fields<PlayerInteractionRange>& f) {
    f.Field("interactionDistance", &PlayerInteractionRange::interactionDistance)
        .Field("buttons", &PlayerInteractionRange::buttons);
}

const bool registered = engine::RegisterComponent<PlayerInteractionRange>("PlayerInteractionRange");

} // namespace game
