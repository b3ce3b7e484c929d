// An on-screen button of the touch layer that reports each press the moment the finger comes down,
// tinted while held.
#pragma once

#include "engine/core/World.h"
#include "engine/ui/Graphic.h"

#include <functional>

namespace game {

class MobileTapButton final : public engine::Behaviour {
public:
    void Setup(std::function<void()> onPress) { _onPress = std::move(onPress); }

    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;

    static void Describe(engine::Fields<MobileTapButton>& f);

protected:
    void Awake() override;

private:
    engine::Ref<engine::Graphic> _target;               // the graphic on this object when left empty
    engine::Color _pressedTint{0.55f, 0.55f, 0.55f, 1}; // while the finger is held down
    std::function<void()> _onPress;
    engine::Color _idleColor;
};

} // namespace game
