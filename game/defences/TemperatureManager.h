// The room temperature: falls steadily, climbs back to the optimum while the lighter is lit, and drives
// the temperature label, the below-zero object lists, the fog and a warning blink at each zero crossing.
#pragma once

#include "engine/core/World.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace game {

class TemperatureManager final : public engine::Behaviour {
public:
    // The manager created last; a destroyed one reads as none.
    static engine::Ref<TemperatureManager> Instance;

    engine::Ref<engine::GameObject> BlinkPanel;
    // Temperature, in °C
    float currentTemperature = 20;
    float minimumTemperature = -50;
    float maximumTemperature = 50;
    float coolingAmount = 1; // °C per scaled second
    float optimalTemperature = 20;
    float heatingSpeed = 2; // °C per scaled second while the lighter is lit, before cooling
    // Display and the frozen room
    engine::Ref<engine::Text> temperatureText;
    std::vector<engine::Ref<engine::GameObject>> enableBelowZero;  // on exactly while below zero
    std::vector<engine::Ref<engine::GameObject>> disableBelowZero; // on exactly while not below zero

    static constexpr float normalFogDensity = 0.017f;
    static constexpr float freezeFogDensity = 0.04f;
    static constexpr float BlinkTime = 1; // s the warning panel shows

    void SetLighterState(bool state);
    bool IsLighterOn() const { return lighterOn; }
    bool IsBlinking() const { return blinking; }

    // Whole degrees, halves to the even neighbour, then "°C": 2.5 -> "2°C", -0.4 -> "0°C".
    static std::string TemperatureLabel(float celsius);

    static void Describe(engine::Fields<TemperatureManager>& f);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void HandleTemperature();
    void HandleLighterHeat();
    void UpdateTemperatureUI();
    void UpdateFreezeState(bool isBelowZero);
    void UpdateFogDensity(bool isBelowZero);
    void HandleBlink(bool previous, bool current);
    engine::Routine BlinkRoutine();

    bool lighterOn = false;
    bool previousBelowZero = false;
    bool blinking = false;
};

} // namespace game
