// Steps the shop items share: checking that a store they need is alive, the buy button's prerequisite
// lock, and removing a bought item.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"

#include <string>
#include <string_view>

namespace game::progression {

// True when `store` is live; otherwise logs "[owner] No <storeName>; <skipped> skipped".
template <class S>
bool RequireStore(const engine::Ref<S>& store, std::string_view owner, std::string_view storeName,
                  std::string_view skipped) {
    if (store) return true;
    engine::Log::Warning("[" + std::string(owner) + "] No " + std::string(storeName) + "; " +
                         std::string(skipped) + " skipped");
    return false;
}

// The button is usable when there is no prerequisite or it is owned. Without the upgrade store a
// prerequisite counts as not owned.
void RefreshBuyButton(const engine::Ref<engine::Button>& buyButton, const std::string& requiredUpgradeId,
                      std::string_view owner);

// Destroys the visual when set, else the item's own object.
void RemoveBoughtItem(engine::Component& item, const engine::Ref<engine::GameObject>& itemVisual);

} // namespace game::progression
