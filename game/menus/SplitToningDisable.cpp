#include "game/menus/SplitToningDisable.h"

#include "engine/render/Volume.h"

#include <algorithm>

namespace game {

void SplitToningDisable::OnEnable() {
    _originalStates.clear();
    const std::vector<engine::Volume*> volumes = engine::Volume::AllActive(GetWorld());
    // Every own copy is made first, from shared profiles not yet switched off: a volume copying a profile
    // that an earlier one already switched off would record "off" and never get its split toning back.
    for (engine::Volume* volume : volumes)
        volume->GetProfile();
    for (engine::Volume* volume : volumes) {
        TryDisable(volume->GetProfile());
        TryDisable(volume->GetSharedProfile());
    }
}

void SplitToningDisable::OnDisable() {
    for (const auto& [splitToning, wasActive] : _originalStates)
        if (splitToning) splitToning->active = wasActive;
    _originalStates.clear();
}

// Volumes may share a profile: each override is recorded once, so its first state is what comes back.
void SplitToningDisable::TryDisable(engine::VolumeProfile* profile) {
    if (!profile) return;
    engine::SplitToning* splitToning = profile->TryGet<engine::SplitToning>();
    if (!splitToning || std::ranges::any_of(_originalStates, [splitToning](const auto& entry) {
            return entry.first == splitToning;
        }))
        return;
    _originalStates.emplace_back(splitToning, splitToning->active);
    splitToning->active = false;
}

namespace {
const bool registered = engine::RegisterComponent<SplitToningDisable>("SplitToningDisable");
}

} // namespace game
