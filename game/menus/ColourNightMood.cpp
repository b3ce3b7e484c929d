/*
 * Watches two inputs, the night number and the day marker, and drives one highlight colour from
 * them. Start finds the split-toning effect and shows the right colour at once; Update compares
 * the inputs with the last ones seen and begins a timed blend on a change. If Start finds no
 * volume or no effect, _splitToning stays empty and Update does nothing.
 */
#include "game/menus/ColourNightMood.h"

#include "engine/core/Log.h"
#include "game/clocks/WorldTimer.h"

#include <algorithm>

namespace game {

ColourNightMood::BlendStep ColourNightMood::Blend(engine::Color from, engine::Color to, float elapsed,
                                                  float duration) {
    // A duration of 0 or less counts as finished, which also avoids dividing by zero.
    const float t = duration > 0 ? engine::math::Clamp01(elapsed / duration) : 1.0f;
    // Half a second into a 2 s blend, t is 0.25 and s is 0.0625 * 2.5, about 0.156, so a channel
    // going from 0.2 to 1 stands at 0.325.
    const float s = engine::math::Clamp01(t * t * (3 - 2 * t));
    const auto mix = [s](float a, float b) { return a + (b - a) * s; };
    return {{mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)}, t >= 1};
}

engine::Color ColourNightMood::NightColour(const std::vector<NightMood>& moods, int night) {
    if (moods.empty()) return {1, 1, 1, 1};
    // With three entries, night 5 uses index 2 and night -1 uses index 0. The empty list must be
    // handled first, since the upper bound would otherwise be -1, below the lower one.
    return moods[static_cast<std::size_t>(std::clamp(night, 0, static_cast<int>(moods.size()) - 1))]
        .highlightColour;
}

void ColourNightMood::Start() {
    if (!postProcessVolume) postProcessVolume = engine::Volume::FirstActive(GetWorld());
    if (!postProcessVolume) {
        engine::Log::Warning("[ColourNightMood] No post-processing volume in the scene.");
        return;
    }
    _splitToning = postProcessVolume->GetProfile()->TryGet<engine::SplitToning>();
    if (!_splitToning) {
        engine::Log::Error("[ColourNightMood] No Split Toning on Volume Profile.");
        return;
    }
    _splitToning->balance.Override(Balance);
    _splitToning->highlights.overrideState = true;
    // Recorded here so that the first Update sees no change unless there really is one, and the
    // opening colour appears without a blend.
    _lastDayState = IsDay();
    _lastNight = CurrentNight();
    _splitToning->highlights.value = TargetColour(_lastDayState);
}

void ColourNightMood::Update() {
    if (!_splitToning) return;
    const bool day = IsDay();
    const int night = CurrentNight();
    if (day != _lastDayState || night != _lastNight) {
        _lastDayState = day;
        _lastNight = night;
        // From the colour shown now, mid-blend too.
        _currentHighlight = _splitToning->highlights.value;
        _targetHighlight = TargetColour(day);
        _blendTimer = 0;
        _blending = true;
    }
    if (!_blending) return;
    _blendTimer += Time().deltaTime;
    const BlendStep step = Blend(_currentHighlight, _targetHighlight, _blendTimer, blendDuration);
    _splitToning->highlights.value = step.colour;
    if (step.finished) _blending = false;
}

int ColourNightMood::CurrentNight() const {
    // Without a world timer, the night counts as 0 and the first mood applies.
    return WorldTimer::Instance ? WorldTimer::Instance->CurrentDay() : 0;
}

bool ColourNightMood::IsDay() const {
    // With no marker assigned it is never day.
    return dayTriggerObject && dayTriggerObject->IsActiveInHierarchy();
}

engine::Color ColourNightMood::TargetColour(bool day) const {
    return day ? dayColour : NightColour(nightMoods, CurrentNight());
}

void ColourNightMood::Describe(engine::Fields<ColourNightMood>& f) {
    f.Field("postProcessVolume", &ColourNightMood::postProcessVolume)
        .Field("dayTriggerObject", &ColourNightMood::dayTriggerObject)
        .Field("dayColour", &ColourNightMood::dayColour)
        .Field("nightMoods", &ColourNightMood::nightMoods)
        .Field("blendDuration", &ColourNightMood::blendDuration);
}

namespace {
const bool registered = engine::RegisterComponent<ColourNightMood>("ColourNightMood");
}

} // namespace game
