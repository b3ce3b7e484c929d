// The older night clock: counts in-game minutes without nights, fires its time events, and saves the
// time, the power, the player and its enemies in the preference store every in-game minute.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/clocks/SimpleTimeEvent.h"
#include "game/defences/PowerManager.h"
#include "game/shared/ClockTime.h"

#include <string>
#include <vector>

namespace game {

class GrellTimer final : public engine::Behaviour {
public:
    static constexpr const char* HOUR_KEY = "Save_Hour";
    static constexpr const char* MINUTE_KEY = "Save_Minute";
    static constexpr const char* AM_KEY = "Save_AM";
    static constexpr const char* POWER_KEY = "Save_Power";

    engine::Ref<engine::AudioSource> EnemySound;
    // UI
    engine::Ref<engine::Text> timeText;
    // Time speed
    float secondsPerMinute = 1; // scaled s per in-game minute
    // Save
    std::vector<engine::Ref<engine::GameObject>> entitiesToSave; // saved by slot index
    engine::Ref<PowerManager> powerManager;
    engine::Ref<engine::Transform> player;
    // Events
    std::vector<SimpleTimeEvent> events;

    // Time
    void SetTime(int hour, int minute, bool am);
    int CurrentHour() const { return currentHour; }
    int CurrentMinute() const { return currentMinute; }
    bool CurrentIsAM() const { return isAM; }
    // Stops the tick and every further save until the scene is replaced (the data wipe calls it).
    void Halt();

    // Save
    void SaveGame();
    void LoadGame();
    // Clears the whole preference store, every subsystem's keys alike, without flushing it.
    void DeleteSave();

    static void Describe(engine::Fields<GrellTimer>& f);

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine TimeLoop();
    void UpdateTimeUI();
    void CheckEvents();
    bool IsTimeReached(const SimpleTimeEvent& event) const;

    int currentHour = 12;
    int currentMinute = 0;
    bool isAM = true;
    bool halted = false;
    engine::Vec3 playerOrigin{0, 0, 0}; // the player's place in the scene, before any save moved them
};

} // namespace game
