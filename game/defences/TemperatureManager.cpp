/*
 * Each frame cools the room, adds the lighter's heat, clamps the result and passes it on to the
 * label, the object lists and the fog. Whether it is below zero is decided once, after the clamp,
 * and shared by those effects. The previous frame's answer is kept to detect a crossing; Start
 * fills it in first, so a room that begins frozen does not blink for that alone. The lighter flag
 * holds until the next SetLighterState call.
 */
#include "game/defences/TemperatureManager.h"

#include "engine/render/Rendering.h"

#include <algorithm>
#include <cmath>

namespace game {

engine::Ref<TemperatureManager> TemperatureManager::Instance;

namespace {

// A tie goes to whichever neighbour is even: 3.5 floors to 3, which is odd, so it gives 4. For
// negative values fmod keeps the sign, so the test compares with 0 and not 1: -2.5 floors to -3,
// the remainder is -1, and the result is -2.
double RoundHalfToEven(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5) return below + 1;
    if (fraction < 0.5) return below;
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

} // namespace

std::string TemperatureManager::TemperatureLabel(float celsius) {
    // NaN would pass through the clamp below and leave the integer conversion undefined.
    if (!std::isfinite(celsius)) return "--°C";
    // Far beyond any room, but keeps the integer conversion defined for any designer clamp.
    const double whole = std::clamp(RoundHalfToEven(celsius), -1e15, 1e15);
    // Through an integer, so -0.4 reads "0" and never "-0".
    return std::to_string(static_cast<long long>(whole)) + "°C";
}

void TemperatureManager::Awake() {
    Instance = this;
}

void TemperatureManager::Start() {
    if (BlinkPanel) BlinkPanel->SetActive(false);
    previousBelowZero = currentTemperature < 0;
    UpdateFreezeState(previousBelowZero);
    UpdateFogDensity(previousBelowZero);
}

void TemperatureManager::Update() {
    HandleTemperature();
    // Heat must follow cooling for a lit lighter to hold the optimum: with the defaults and a 0.1
    // s frame, 20 cools to 19.9, then heats to 20.1 and is capped at 20.
    HandleLighterHeat();
    currentTemperature = std::clamp(currentTemperature, minimumTemperature, maximumTemperature);
    UpdateTemperatureUI();
    const bool below = currentTemperature < 0;
    // Lists and fog are re-applied every frame, so they hold against other writers.
    UpdateFreezeState(below);
    UpdateFogDensity(below);
    HandleBlink(previousBelowZero, below);
    previousBelowZero = below;
}

void TemperatureManager::SetLighterState(bool state) {
    lighterOn = state;
}

void TemperatureManager::HandleTemperature() {
    currentTemperature -= coolingAmount * Time().deltaTime;
}

void TemperatureManager::HandleLighterHeat() {
    // Without the second test, the cap below would pull a room at 30 straight down to an optimum
    // of 20.
    if (!lighterOn || currentTemperature >= optimalTemperature) return;
    currentTemperature = std::min(currentTemperature + heatingSpeed * Time().deltaTime, optimalTemperature);
}

void TemperatureManager::UpdateTemperatureUI() {
    if (temperatureText) temperatureText->text = TemperatureLabel(currentTemperature);
}

void TemperatureManager::UpdateFreezeState(bool isBelowZero) {
    for (const auto& object : enableBelowZero)
        if (object) object->SetActive(isBelowZero);
    // Runs second, so an object in both lists ends up following this one.
    for (const auto& object : disableBelowZero)
        if (object) object->SetActive(!isBelowZero);
}

void TemperatureManager::UpdateFogDensity(bool isBelowZero) {
    GetWorld().GetSystem<engine::Rendering>().Settings().fogDensity =
        isBelowZero ? freezeFogDensity : normalFogDensity;
}

// A crossing while the panel is already showing is dropped: it neither extends the blink nor
// queues another.
void TemperatureManager::HandleBlink(bool previous, bool current) {
    if (previous != current && !blinking) StartRoutine(BlinkRoutine());
}

engine::Routine TemperatureManager::BlinkRoutine() {
    blinking = true;
    if (BlinkPanel) BlinkPanel->SetActive(true);
    co_await engine::Wait(BlinkTime);
    // Checked again because the panel may have been destroyed during the wait.
    if (BlinkPanel) BlinkPanel->SetActive(false);
    blinking = false;
}

void TemperatureManager::Describe(engine::Fields<TemperatureManager>& f) {
    f.Field("BlinkPanel", &TemperatureManager::BlinkPanel)
        .Field("currentTemperature", &TemperatureManager::currentTemperature)
        .Field("minimumTemperature", &TemperatureManager::minimumTemperature)
        .Field("maximumTemperature", &TemperatureManager::maximumTemperature)
        .Field("coolingAmount", &TemperatureManager::coolingAmount)
        .Field("optimalTemperature", &TemperatureManager::optimalTemperature)
        .Field("heatingSpeed", &TemperatureManager::heatingSpeed)
        .Field("temperatureText", &TemperatureManager::temperatureText)
        .Field("enableBelowZero", &TemperatureManager::enableBelowZero)
        .Field("disableBelowZero", &TemperatureManager::disableBelowZero)
        .Operation("SetLighterState", &TemperatureManager::SetLighterState);
}

namespace {
// Initialising this constant registers the type during static set-up, so no explicit call is
// needed.
const bool registered = engine::RegisterComponent<TemperatureManager>("TemperatureManager");
}

} // namespace game
