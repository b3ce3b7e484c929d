// A key that presses the button it sits on, as a click on it would: only while the button is shown and
// usable, and not while the settings panel holds the player. Escape on the menus' Back buttons; the
// office's tool plates have keys of their own.
#pragma once

#include "engine/core/World.h"
#include "engine/input/Devices.h"

namespace game {

class ButtonKey final : public engine::Behaviour {
public:
    engine::Key key = engine::Key::Escape;

    static void Describe(engine::Fields<ButtonKey>& f);

protected:
    void Update() override;
};

} // namespace game
