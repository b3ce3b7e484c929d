// Shows the canvas on its object only while the person plays by touch (see Input::IsTouchInUse), so that
// on-screen touch controls stay off a desktop's view and out of the crosshair's and the mouse's way. It
// switches the canvas, not the object, so whatever else switches the object (the controller-mode swap, the
// interaction-ray detection) keeps its say.
#pragma once

#include "engine/core/World.h"

namespace game {

class ShowOnTouch final : public engine::Behaviour {
public:
    static void Describe(engine::Fields<ShowOnTouch>& f);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Apply();

    int listener = 0;
};

} // namespace game
