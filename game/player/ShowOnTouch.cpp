#include "game/player/ShowOnTouch.h"

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"

namespace game {

void ShowOnTouch::Awake() {
    // Hidden from the first frame drawn; shown in time for the touch that shows it to press a control.
    Apply();
    listener = GetWorld().GetSystem<engine::Input>().onTouchInUseChanged.AddListener(
        [self = engine::Ref<ShowOnTouch>(this)](bool) {
            if (self) self->Apply();
        });
}

void ShowOnTouch::OnDestroy() {
    if (engine::Input* input = GetWorld().FindSystem<engine::Input>())
        input->onTouchInUseChanged.RemoveListener(listener);
}

void ShowOnTouch::Apply() {
    engine::GameObject& object = GetGameObject();
    engine::Canvas* canvas = object.GetComponentOfExactType<engine::Canvas>();
    if (!canvas) return; // removed by code: nothing to show or hide
    const bool show = GetWorld().GetSystem<engine::Input>().IsTouchInUse();
    if (canvas->IsEnabled() != show) canvas->SetEnabled(show);
}

void ShowOnTouch::Describe(engine::Fields<ShowOnTouch>& f) {
    f.Requires<engine::Canvas>();
}

const bool registered = engine::RegisterComponent<ShowOnTouch>("ShowOnTouch");

} // namespace game
