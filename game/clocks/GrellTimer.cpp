/*
 * Runs a clock with an AM/PM flag in a routine that moves it on one minute at a time, and each
 * step redraws the time, fires the events that are due and saves. Awake notes the player's place
 * in the scene before Start loads a save that may move them. Start also draws the time and checks
 * the events before the routine begins, so what is due at the loaded time does not wait for the
 * first tick. Saving and loading share one set of preference keys and must change together.
 */
#include "game/clocks/GrellTimer.h"

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "game/enemies/DoorRepelModule.h"
#include "game/enemies/KillReach.h"

namespace game {

namespace {

// Builds the key for one entity: prefix "EntityX_" and index 2 give "EntityX_2". Since the index
// is the entity's only identity in the save, reordering entitiesToSave would give old values to
// other entities.
std::string Slot(const char* prefix, std::size_t index) {
    return prefix + std::to_string(index);
}

} // namespace

void GrellTimer::Awake() {
    if (player) playerOrigin = player->GetPosition();
}

void GrellTimer::Start() {
    LoadGame();
    UpdateTimeUI();
    CheckEvents();
    StartRoutine(TimeLoop());
}

// Loops until its routine is stopped, as Halt does. The wait reads secondsPerMinute afresh each
// round, so a new speed counts from the next wait.
engine::Routine GrellTimer::TimeLoop() {
    while (true) {
        co_await engine::Wait(secondsPerMinute);
        const clock::Time next = clock::AdvanceMinute({currentHour, currentMinute, isAM});
        currentHour = next.hour;
        currentMinute = next.minute;
        isAM = next.isAM;
        UpdateTimeUI();
        CheckEvents();
        SaveGame();
    }
}

void GrellTimer::UpdateTimeUI() {
    if (timeText) timeText->text = clock::OlderClockText(currentHour, currentMinute, isAM);
}

bool GrellTimer::IsTimeReached(const SimpleTimeEvent& event) const {
    return clock::IsTimeReached({currentHour, currentMinute, isAM}, event.hour, event.minute, event.isAM);
}

// Fires an event once and then marks it. The turnOff list comes second, so an object in both lists
// ends up off. SaveGame does not store the mark.
void GrellTimer::CheckEvents() {
    for (SimpleTimeEvent& event : events) {
        if (event.triggered || !IsTimeReached(event)) continue;
        for (const auto& object : event.turnOn)
            if (object) object->SetActive(true);
        if (EnemySound) EnemySound->Play();
        for (const auto& object : event.turnOff)
            if (object) object->SetActive(false);
        event.triggered = true;
    }
}

// Does the same redraw, check and save as a tick. The wait already running in TimeLoop is not
// restarted, so the next minute can follow sooner than secondsPerMinute.
void GrellTimer::SetTime(int hour, int minute, bool am) {
    currentHour = hour;
    currentMinute = minute;
    isAM = am;
    UpdateTimeUI();
    CheckEvents();
    SaveGame();
}

// Stopping the routines ends the tick, and the flag also blocks saves that come through SetTime or
// a direct call to SaveGame.
void GrellTimer::Halt() {
    StopAllRoutines();
    halted = true;
}

void GrellTimer::SaveGame() {
    if (halted) return;
    engine::PreferenceStore& prefs = GetWorld().Prefs();
    prefs.SetInt(HOUR_KEY, currentHour);
    prefs.SetInt(MINUTE_KEY, currentMinute);
    prefs.SetInt(AM_KEY, isAM ? 1 : 0);
    if (powerManager) prefs.SetFloat(POWER_KEY, powerManager->power);
    if (player) {
        const engine::Vec3 position = player->GetPosition();
        prefs.SetFloat("PlayerX", position.x);
        prefs.SetFloat("PlayerY", position.y);
        prefs.SetFloat("PlayerZ", position.z);
    }
    for (std::size_t i = 0; i < entitiesToSave.size(); ++i) {
        const auto& entity = entitiesToSave[i];
        if (!entity) continue; // an empty slot keeps its number and its keys
        const engine::Vec3 position = entity->GetTransform().GetPosition();
        prefs.SetFloat(Slot("EntityX_", i), position.x);
        prefs.SetFloat(Slot("EntityY_", i), position.y);
        prefs.SetFloat(Slot("EntityZ_", i), position.z);
        prefs.SetInt(Slot("EntityActive_", i), entity->IsActiveSelf() ? 1 : 0);
        if (const auto* repel = entity->GetComponent<DoorRepelModule>())
            prefs.SetInt(Slot("EntityRepelled_", i), repel->wasRepelledBeforeSave ? 1 : 0);
    }
    // The values above are only set in the store; this one call writes them out together.
    if (engine::IoResult saved = prefs.Save(); !saved)
        engine::Log::Error("[GrellTimer] Save failed: " + saved.error);
}

// Without a saved key the scene's own values stay. One key vouches for its group, HOUR_KEY for the
// time and PlayerX for all three coordinates, because SaveGame sets each group together.
void GrellTimer::LoadGame() {
    const engine::PreferenceStore& prefs = GetWorld().Prefs();
    if (prefs.HasKey(HOUR_KEY)) {
        currentHour = prefs.GetInt(HOUR_KEY);
        currentMinute = prefs.GetInt(MINUTE_KEY);
        isAM = prefs.GetInt(AM_KEY) == 1;
    }
    if (powerManager && prefs.HasKey(POWER_KEY)) powerManager->power = prefs.GetFloat(POWER_KEY);
    if (player && prefs.HasKey("PlayerX"))
        player->SetPosition(
            {prefs.GetFloat("PlayerX"), prefs.GetFloat("PlayerY"), prefs.GetFloat("PlayerZ")});
    // As for the night clock: a saved place inside what killed the player would kill again at once.
    if (player) LeaveSomethingThatKills(*player, playerOrigin, "GrellTimer");
    for (std::size_t i = 0; i < entitiesToSave.size(); ++i) {
        const auto& entity = entitiesToSave[i];
        if (!entity) continue;
        // A repelled enemy stays where the scene put it, but its saved active state is still
        // applied below.
        if (prefs.GetInt(Slot("EntityRepelled_", i)) == 1) {
            engine::Log::Info(entity->GetName() + " was repelled before save \u2014 skipped position load.");
        } else if (prefs.HasKey(Slot("EntityX_", i))) {
            entity->GetTransform().SetPosition({prefs.GetFloat(Slot("EntityX_", i)),
                                                prefs.GetFloat(Slot("EntityY_", i)),
                                                prefs.GetFloat(Slot("EntityZ_", i))});
        }
        if (prefs.HasKey(Slot("EntityActive_", i)))
            entity->SetActive(prefs.GetInt(Slot("EntityActive_", i)) == 1);
    }
}

// The clock runs on, so its next tick writes its keys again unless Halt came first.
void GrellTimer::DeleteSave() {
    GetWorld().Prefs().DeleteAll();
}

void GrellTimer::Describe(engine::Fields<GrellTimer>& f) {
    f.Field("EnemySound", &GrellTimer::EnemySound)
        .Field("timeText", &GrellTimer::timeText)
        .Field("secondsPerMinute", &GrellTimer::secondsPerMinute)
        .Field("entitiesToSave", &GrellTimer::entitiesToSave)
        .Field("powerManager", &GrellTimer::powerManager)
        .Field("player", &GrellTimer::player)
        .Field("events", &GrellTimer::events)
        .Operation("SaveGame", &GrellTimer::SaveGame)
        .Operation("LoadGame", &GrellTimer::LoadGame)
        .Operation("DeleteSave", &GrellTimer::DeleteSave);
}

namespace {
const bool registered = engine::RegisterComponent<GrellTimer>("GrellTimer");
}

} // namespace game
