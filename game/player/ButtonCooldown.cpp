/*
 * The bindable operation starts a routine that clears the button's interactable flag, waits and
 * sets it again.
 */
#include "game/player/ButtonCooldown.h"

namespace game {

void ButtonCooldown::DisableForFiveSeconds() {
    StartRoutine(Cooldown());
}

void ButtonCooldown::Awake() {
    button = GetComponent<engine::Button>();
}

engine::Routine ButtonCooldown::Cooldown() {
    if (button) button->interactable = false;
    co_await engine::Wait(CooldownSeconds);
    // Whichever routine ends first re-enables the button: after calls at 0 s and 10 s that is at
    // 25 s.
    if (button) button->interactable = true;
}

void ButtonCooldown::Describe(engine::Fields<ButtonCooldown>& f) {
    f.Operation("DisableForFiveSeconds", &ButtonCooldown::DisableForFiveSeconds);
}

const bool registered = engine::RegisterComponent<ButtonCooldown>("ButtonCooldown");

} // namespace game
