// A UI slider: a value within a range (optionally whole numbers) that the player drags along its width;
// onValueChanged is raised only when the value actually changes.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider final : public Selectable, public DragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    // Read freely; write through SetValue or SetValueWithoutNotify, which clamp it.
    float value = 0;
    EventOf<float> onValueChanged;

    // Clamped to the range (reversed bounds count the same) and, with whole numbers, rounded half to even.
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    // The value's place in the range, 0..1 (0 when the range is empty).
    float GetNormalizedValue() const;
    void SetNormalizedValue(float normalized);
    float ClampValue(float v) const;
    // Moves the value by `steps` steps (negative: down), as the pad does: one with whole numbers, else a
    // tenth of the range.
    void Step(int steps);

    // The player drags the value along the slider's width, left to right.
    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;

    static void Describe(Fields<Slider>& f);

protected:
    // A value from the scene data outside the range is clamped silently.
    void Awake() override;

private:
    bool Set(float newValue, bool notify);
    void FollowPointer(const PointerEvent& event);
};

} // namespace engine
