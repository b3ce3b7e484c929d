/*
 * Sets one named flag in the flag store when its object is switched on, then goes quiet for the
 * rest of this instance's life.
 */
#include "game/progression/SimpleToggle.h"

#include "engine/core/Log.h"
#include "game/progression/TogglesManager.h"

namespace game {

void SimpleToggle::Describe(engine::Fields<SimpleToggle>& f) {
    f.Field("toggleId", &SimpleToggle::toggleId);
}

void SimpleToggle::OnEnable() {
    if (unlocked) return;
    const auto& store = TogglesManager::Instance();
    if (!store) {
        // Tried again the next time the object is switched on.
        engine::Log::Warning("[SimpleToggle] No TogglesManager; flag \"" + toggleId + "\" not recorded");
        return;
    }
    store->SetToggle(toggleId, true);
    // Set only after the store took the call, so a switch-on without a store does not use up the
    // one attempt.
    unlocked = true;
}

const bool registered = engine::RegisterComponent<SimpleToggle>("SimpleToggle");

} // namespace game
