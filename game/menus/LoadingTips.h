// Shows one random tip each time its object is switched on (a loading panel).
#pragma once

#include "engine/core/World.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace game {

class LoadingTips final : public engine::Behaviour {
public:
    static void Describe(engine::Fields<LoadingTips>& f);

protected:
    void OnEnable() override;

private:
    void SetRandomTip();

    // Tips
    std::vector<std::string> tips;
    // UI (either, both or none)
    engine::Ref<engine::Text> legacyText;
    engine::Ref<engine::Text> tmpText;
};

} // namespace game
