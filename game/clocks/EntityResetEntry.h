// An enemy that the night clock tracks for the world save, with its reset position and state.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace game {

struct EntityResetEntry {
    engine::Ref<engine::GameObject> entity;
    engine::Ref<engine::Transform> resetPoint; // empty: the enemy's own position when the clock is created
    bool activeOnReset = true;

    static void Describe(engine::Fields<EntityResetEntry>& f) {
        f.Field("entity", &EntityResetEntry::entity)
            .Field("resetPoint", &EntityResetEntry::resetPoint)
            .Field("activeOnReset", &EntityResetEntry::activeOnReset);
    }
};

} // namespace game
