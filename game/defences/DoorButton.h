// The world-space button beside a door: a click toggles the door, and the label names what the next
// click will do, whatever moved the door (a press, or the power-out that forces it open).
#pragma once

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/defences/DoorController.h"

#include <string>

namespace game {

class DoorButton final : public engine::Behaviour {
public:
    engine::Ref<DoorController> door;
    engine::Ref<engine::Text> buttonLabel;
    // Labels
    std::string openLabel = "CLOSE DOOR";  // while the door is open
    std::string closedLabel = "OPEN DOOR"; // while the door is closed

    static void Describe(engine::Fields<DoorButton>& f);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void OnButtonPressed();
    void UpdateLabel();

    engine::Ref<engine::Button> button;
};

} // namespace game
