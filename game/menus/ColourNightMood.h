// Gives each night its split-toning highlight colour, and a day colour while a marker object is active,
// blending smoothly whenever the night or the day state changes.
#pragma once

#include "engine/core/World.h"
#include "engine/render/Volume.h"
#include "game/menus/NightMood.h"

#include <vector>

namespace game {

class ColourNightMood final : public engine::Behaviour {
public:
    static constexpr float Balance = 42;

    // VOLUME
    engine::Ref<engine::Volume> postProcessVolume; // the first active volume when left empty
    // DAY TRIGGER
    engine::Ref<engine::GameObject> dayTriggerObject; // day colour while active in the hierarchy
    engine::Color dayColour{0, 0.52156866f, 0.8784314f, 1};
    // NIGHT MOODS
    std::vector<NightMood> nightMoods;
    // TRANSITION
    float blendDuration = 2; // s, scaled; 0 or less sets the new colour at once

    // The colour `elapsed` seconds into a smooth-step blend, and whether the blend is over.
    struct BlendStep {
        engine::Color colour;
        bool finished = false;
    };
    static BlendStep Blend(engine::Color from, engine::Color to, float elapsed, float duration);
    // White with no entries; else the entry at `night`, clamped into the list.
    static engine::Color NightColour(const std::vector<NightMood>& moods, int night);

    static void Describe(engine::Fields<ColourNightMood>& f);

protected:
    void Start() override;
    void Update() override;

private:
    int CurrentNight() const;
    bool IsDay() const;
    engine::Color TargetColour(bool day) const;

    engine::Ref<engine::SplitToning> _splitToning; // none: inert
    engine::Color _currentHighlight{0, 0, 0, 0};
    engine::Color _targetHighlight{0, 0, 0, 0};
    float _blendTimer = 0; // s, scaled
    bool _blending = false;
    bool _lastDayState = false;
    int _lastNight = -1;
};

} // namespace game
