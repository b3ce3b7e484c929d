#include "game/defences/DoorButton.h"

#include "engine/core/Log.h"

namespace game {

void DoorButton::Start() {
    button = GetComponent<engine::Button>();
    if (button) {
        // The listener holds a Ref instead of a bare this, so a click arriving after the component
        // is gone does nothing.
        button->onClick.AddListener([self = engine::Ref<DoorButton>(this)] {
            if (self) self->OnButtonPressed();
        });
    } else {
        engine::Log::Warning("DoorButton on '" + GetGameObject().GetName() +
                             "': no Button on its object, so it cannot be pressed");
    }
    UpdateLabel();
}

// After every per-frame call, so a door forced open this frame is named right in the frame it opens.
void DoorButton::LateUpdate() {
    UpdateLabel();
}

void DoorButton::OnButtonPressed() {
    if (door) door->ToggleDoor();
    // Refused toggles (power out) still show the door's real state.
    UpdateLabel();
}

void DoorButton::UpdateLabel() {
    if (!buttonLabel || !door) return;
    const std::string& label = door->IsClosed() ? closedLabel : openLabel;
    if (buttonLabel->text != label) buttonLabel->text = label;
}

void DoorButton::Describe(engine::Fields<DoorButton>& f) {
    f.Field("door", &DoorButton::door)
        .Field("buttonLabel", &DoorButton::buttonLabel)
        .Field("openLabel", &DoorButton::openLabel)
        .Field("closedLabel", &DoorButton::closedLabel);
}

namespace {
const bool registered = engine::RegisterComponent<DoorButton>("DoorButton");
}

} // namespace game
