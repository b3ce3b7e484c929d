// An on-screen button of the touch layer that reports being held: on when the finger comes down, off
// when it lifts or slides off the button.
#pragma once

#include "engine/core/World.h"
#include "engine/ui/Graphic.h"

#include <functional>

namespace game {

class MobileHoldButton final : public engine::Behaviour {
public:
    void Setup(std::function<void(bool)> onHeld) { _onHeld = std::move(onHeld); }

    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;
    void OnPointerExit(const engine::PointerEvent& event) override;

    static void Describe(engine::Fields<MobileHoldButton>& f);

protected:
    void Awake() override;

private:
    void Release();

    engine::Ref<engine::Graphic> _target;               // the graphic on this object when left empty
    engine::Color _pressedTint{0.55f, 0.55f, 0.55f, 1}; // while the button is held
    std::function<void(bool)> _onHeld;
    engine::Color _idleColor;
};

} // namespace game
