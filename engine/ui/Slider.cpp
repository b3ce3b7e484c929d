#include "engine/ui/Slider.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::Describe(Fields<Slider>& f) {
    f.Base<Selectable>()
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Operation("SetValue", &Slider::SetValue);
}

const bool sliderRegistered = RegisterComponent<Slider>("Slider");

void Slider::Awake() {
    Set(value, false);
}

float Slider::ClampValue(float v) const {
    // std::clamp needs its bounds in order, and the fields may be reversed.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = math::RoundHalfToEven(v);
    return v;
}

void Slider::SetValue(float newValue) {
    Set(newValue, true);
}
void Slider::SetValueWithoutNotify(float newValue) {
    Set(newValue, false);
}

bool Slider::Set(float newValue, bool notify) {
    if (!std::isfinite(newValue)) {
        Log::Warning("Slider '" + GetGameObject().GetName() + "': value is not a number; kept " +
                     std::to_string(value));
        return false;
    }
    const float clamped = ClampValue(newValue);
    // Compared after clamping: pushing a 0..1 slider at 1 up to 5 changes nothing and raises
    // nothing.
    if (clamped == value) return false;
    value = clamped;
    if (notify) onValueChanged.Invoke(value);
    return true;
}

float Slider::GetNormalizedValue() const {
    // An empty range would divide by zero.
    if (minValue == maxValue) return 0;
    return math::InverseLerp(minValue, maxValue, value);
}

void Slider::SetNormalizedValue(float normalized) {
    // The bounds keep their own order here, so from 10 to 0 a share of 0.25 gives 7.5.
    SetValue(math::LerpUnclamped(minValue, maxValue, math::Clamp01(normalized)));
}

void Slider::Step(int steps) {
    const float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
    SetValue(value + step * static_cast<float>(steps));
}

void Slider::OnPointerDown(const PointerEvent& event) {
    FollowPointer(event);
}
void Slider::OnDrag(const PointerEvent& event) {
    FollowPointer(event);
}

void Slider::FollowPointer(const PointerEvent& event) {
    const RectTransform* rect = GetComponent<RectTransform>();
    if (!rect || !IsInteractable()) return;
    Vec2 local;
    if (!ScreenPointToLocalPointInRectangle(*rect, event.position, local)) return;
    const RectTransform::Rect area = rect->GetLocalRect();
    const float width = area.Size().x;
    if (width <= 0) return;
    // Both are relative to the pivot: on a width of 200 with a centred pivot, local x -50 gives
    // (-50 + 100) / 200 = 0.25.
    SetNormalizedValue((local.x - area.min.x) / width);
}

} // namespace engine
