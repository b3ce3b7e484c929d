// Escape and the pad's Start open and close the settings panel beside it, which pauses the game while
// it is open. With the how-to-play page over the panel, they close that page first.
#pragma once

#include "engine/core/World.h"
#include "game/menus/SettingsMenu.h"

namespace game {

class PauseKey final : public engine::Behaviour {
public:
    engine::Ref<SettingsMenu> settingsMenu; // the one on this object when left empty

    static void Describe(engine::Fields<PauseKey>& f);

protected:
    void Start() override;
    void Update() override;

private:
    bool WasAskedThisFrame();
};

} // namespace game
