// A key that presses the button it sits on, as a click on it would: only while the button is shown and
// usable, and not while the settings panel holds the player. Escape on the menus' Back buttons; the
// office's tool plates have keys of their own.
#pragma once

#include "engine/core/World.h"
#include "engine/input/Devices.h"

#include <cstdint>

namespace game {

class ButtonKey final : public engine::Behaviour {
public:
    engine::Key key = engine::Key::Escape;

    static void Describe(engine::Fields<ButtonKey>& f);

protected:
    void OnEnable() override;
    void Update() override;

private:
    // A button that came on screen during this frame was not there when the key went down: two plates that
    // swap places on one key (light and put out) must not both answer one press.
    std::uint64_t _shownFrame = 0;
};

} // namespace game
