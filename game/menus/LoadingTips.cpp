/*
 * Picks an entry from the tip list on each enable and writes the same string to whichever text
 * references are set.
 */
#include "game/menus/LoadingTips.h"

#include "engine/core/Random.h"

namespace game {

void LoadingTips::OnEnable() {
    SetRandomTip();
}

void LoadingTips::SetRandomTip() {
    // With no tips there is no valid index to draw, so the texts keep what they show.
    if (tips.empty()) return;
    const std::string& tip =
        tips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(tips.size())))];
    if (tmpText) tmpText->text = tip;
    if (legacyText) legacyText->text = tip;
}

void LoadingTips::Describe(engine::Fields<LoadingTips>& f) {
    f.Field("tips", &LoadingTips::tips)
        .Field("legacyText", &LoadingTips::legacyText)
        .Field("tmpText", &LoadingTips::tmpText);
}

namespace {
const bool registered = engine::RegisterComponent<LoadingTips>("LoadingTips");
}

} // namespace game
