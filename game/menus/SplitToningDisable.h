// Switches split toning off on every active volume while it is switched on, and puts each override back
// as it was when it is switched off (a scene change included).
#pragma once

#include "engine/core/World.h"
#include "engine/render/VolumeProfile.h"

#include <utility>
#include <vector>

namespace game {

class SplitToningDisable final : public engine::Behaviour {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void TryDisable(engine::VolumeProfile* profile);

    // Each override switched off, with the active flag it had then.
    std::vector<std::pair<engine::Ref<engine::SplitToning>, bool>> _originalStates;
};

} // namespace game
