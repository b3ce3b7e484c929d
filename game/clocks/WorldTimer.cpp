#include "game/clocks/WorldTimer.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/SaveWriter.h"
#include "engine/scene/SceneManager.h"
#include "game/enemies/DoorRepelModule.h"
#include "game/enemies/KillReach.h"
#include "game/shared/JsonFile.h"
#include "game/shared/SceneSingleton.h"

#include <algorithm>
#include <cstdint>

namespace game {

engine::Ref<WorldTimer> WorldTimer::Instance;
// The value -1 means that no night is pending; 0 is a real request for the first night.
int WorldTimer::nextDayToLoad = -1;
bool WorldTimer::reloadRequested = false;

namespace {

using engine::json::Json;

// The clock's own keys: a record without any of them (pickup claims alone) is not a clock save.
constexpr const char* ClockKeys[] = {"currentDay", "currentHour", "currentMinute", "isAM",    "power",
                                     "playerX",    "playerY",     "playerZ",       "entities"};

bool HoldsClockKeys(const Json& object) {
    return std::any_of(std::begin(ClockKeys), std::end(ClockKeys),
                       [&](const char* key) { return object.contains(key); });
}

// Reads the save record from a parsed object. A null list reads as empty and a null enemy element as
// absent (`present` says which slots hold one).
std::optional<std::string> ParseSave(Json object, WorldTimer::SaveData& record, std::vector<bool>& present) {
    for (const char* list : {"entities", "claimedPickups"})
        if (object.contains(list) && object[list].is_null()) object.erase(list);
    // Gets one flag per array element, so that `present` and the record's enemy list share their
    // indexes. A list of entry, null, entry gives true, false, true; the null becomes an empty
    // object instead of being dropped, which would shift the third enemy into the second slot.
    present.clear();
    if (object.contains("entities") && object["entities"].is_array()) {
        for (Json& element : object["entities"]) {
            present.push_back(!element.is_null());
            if (element.is_null()) element = Json::object();
        }
    }
    return ReadRecord(object, record);
}

using SaveRead = WorldTimer::SaveRead;

// Reads the world save without changing the folder. A file that cannot be read, does not parse or is
// not a save record is Unusable.
SaveRead ParseSaveFile(const engine::DataFolder& data) {
    SaveRead save;
    JsonFileRead read = ReadJsonFile(data, WorldTimer::SaveFileName);
    if (read.status == FileStatus::Missing || read.status == FileStatus::Empty) return save;
    std::optional<std::string> error;
    if (read.status == FileStatus::Error) {
        error = read.error;
    } else {
        save.clockSave = HoldsClockKeys(*read.value);
        error = ParseSave(std::move(*read.value), save.record, save.present);
    }
    if (error) {
        SaveRead unusable;
        unusable.state = SaveRead::State::Unusable;
        unusable.error = std::move(*error);
        return unusable;
    }
    save.state = SaveRead::State::Read;
    return save;
}

// An Unusable file is kept aside with a warning, so that the next save, which starts a new file,
// destroys nothing.
SaveRead SetAsideIfUnusable(engine::DataFolder& data, SaveRead save) {
    if (save.state == SaveRead::State::Unusable)
        KeepUnusableFileAside(data, WorldTimer::SaveFileName, "WorldTimer", save.error);
    return save;
}

// A float as the record's text holds it: no JSON form for NaN and the infinities, written as 0.
float AsWritten(float number) {
    return engine::json::IsFinite(number) ? number : 0.0f;
}

SaveRead ReadSaveFile(engine::DataFolder& data) {
    return SetAsideIfUnusable(data, ParseSaveFile(data));
}

// The end of the UTF-8 sequence that starts at `pos`; a broken byte stands alone.
std::size_t NextCharacterEnd(const std::string& text, std::size_t pos) {
    // The lead byte's high bits give the length. For the bytes C3 A9, C3 & E0 is C0, so the length
    // is 2, and A9 passes the continuation test below, so the end is pos + 2. Needs pos <
    // text.size().
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t length = lead < 0x80             ? 1
                               : (lead & 0xE0) == 0xC0 ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4
                                                       : 1;
    // A sequence cut off by the end of the text counts as a single byte, which also keeps the loop
    // below from reading past the end. The result is at least pos + 1, so a caller that steps
    // through a text finishes.
    if (pos + length > text.size()) return pos + 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) return pos + 1;
    return pos + length;
}

// A failed write is only logged, so callers carry on as if it had succeeded.
void FlushPrefs(engine::PreferenceStore& prefs) {
    if (engine::IoResult saved = prefs.Save(); !saved)
        engine::Log::Error("[WorldTimer] Could not save the preference store: " + saved.error);
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

} // namespace

// The index counts from 0, so the first night's key is "Night_0_Unlocked". Unlocks already stored
// are found by this exact text, so changing it would lock those nights again.
std::string WorldTimer::NightUnlockedKey(int nightIndex) {
    return "Night_" + std::to_string(nightIndex) + "_Unlocked";
}

// ---- Creation and start ----

void WorldTimer::Awake() {
    if (!ClaimSceneInstance(Instance, *this)) return;
    if (player) playerOrigin = player->GetPosition();
    // Read with the scene, so that the first frame's start only applies it (unless the folder changed).
    startRead = ParseSaveFile(GetWorld().Data());
    startReadChanges = GetWorld().Data().ChangeCount(SaveFileName);

    auto isTracked = [this](const engine::GameObject* entity) {
        return std::any_of(_trackedEntities.begin(), _trackedEntities.end(),
                           [entity](const auto& tracked) { return tracked.Get() == entity; });
    };
    auto track = [this](engine::GameObject& entity, engine::Vec3 origin, bool active) {
        _trackedEntities.emplace_back(&entity);
        _trackedOrigins.push_back(origin);
        _trackedActiveStates.push_back(active);
    };
    for (const EntityResetEntry& entry : entityResets) {
        if (!entry.entity || isTracked(entry.entity.Get())) continue;
        const engine::Vec3 origin =
            entry.resetPoint ? entry.resetPoint->GetPosition() : entry.entity->GetTransform().GetPosition();
        track(*entry.entity, origin, entry.activeOnReset);
    }
    if (!entityTag.empty()) {
        // Scene order, so the save's slots match from load to load.
        for (engine::GameObject* entity : GetWorld().FindGameObjectsWithTag(entityTag))
            if (!isTracked(entity))
                track(*entity, entity->GetTransform().GetPosition(), entity->IsActiveSelf());
    }
}

// The order matters here: the first night is unlocked before any button state is read, the save is
// applied before the pending night so that the pending night wins, and the loop starts last. Power
// and positions from the save stay in force when a pending night replaces its day and time.
void WorldTimer::Start() {
    const bool previousClockReloaded = reloadRequested;
    // Cleared before SetDay below, whose event check may set it again for the next scene's clock.
    reloadRequested = false;

    InitializeFirstNightIfNeeded();
    const bool fromSave = ApplySaveFile();
    if (nextDayToLoad != -1) {
        SetDay(nextDayToLoad);
        nextDayToLoad = -1;
        SaveGame();
    }
    UpdateAllUI();
    // A night and time that came from the save, or from a scene reloaded for this very start, are
    // already inside the night: its start is handled again but does not reload again.
    startReloadBlocked = fromSave || previousClockReloaded;
    // If SetDay above has already handled the night's start, its triggered flag keeps this second
    // check from repeating it.
    CheckAllEvents();
    startReloadBlocked = false;
    StartRoutine(TimeLoop());
}

void WorldTimer::ResetSceneCarryOver() {
    nextDayToLoad = -1;
    reloadRequested = false;
}

// ---- Minute tick and events ----

engine::Routine WorldTimer::TimeLoop() {
    // The wait comes first, so a new loop leaves the starting minute in place for a full
    // secondsPerMinute. Saving comes last, so the file holds any change of night that the check
    // made.
    while (true) {
        co_await engine::Wait(secondsPerMinute);
        SetNow(clock::AdvanceMinute(Now()));
        UpdateClockUI();
        CheckAllEvents();
        SaveGame();
    }
}

// Gives null once the last night has ended: with 5 nights currentDay then becomes 5, the clock
// keeps ticking and no events are checked.
DayCycle* WorldTimer::CurrentNight() {
    if (currentDay < 0 || static_cast<std::size_t>(currentDay) >= dayCycles.size()) return nullptr;
    return &dayCycles[static_cast<std::size_t>(currentDay)];
}

void WorldTimer::SetNow(clock::Time time) {
    currentHour = time.hour;
    currentMinute = time.minute;
    isAM = time.isAM;
}

// Tests the night's start, its end, the scheduled events and the random groups, in that order.
// Beyond the minute tick it also runs from Start, SetDay, SetTime and Restart, so each of those
// calls is one more chance for a random group to be drawn.
void WorldTimer::CheckAllEvents() {
    DayCycle* night = CurrentNight();
    if (!night) return;

    if (!night->dayStartTriggered &&
        clock::IsTimeReached(Now(), night->dayStartHour, night->dayStartMinute, night->dayStartIsAM)) {
        night->dayStartTriggered = true;
        TypeText(night->dayStartText, defaultTypewriterSpeed);
        FireEventArray(night->dayStartEvents);
        if (night->reloadSceneOnStart && !startReloadBlocked) {
            // The scene is about to be replaced, so the night and time are saved first for the
            // next clock to pick up.
            SaveGame();
            engine::SceneManager& scenes = GetWorld().Scenes();
            // The flag is set only when the load was accepted; otherwise a later, unrelated start
            // would have its reload blocked. Returning leaves the night's remaining checks to a
            // later call or to the new scene's clock.
            if (scenes.LoadScene(scenes.GetActiveSceneName())) reloadRequested = true;
            return;
        }
    }

    if (!night->dayEndTriggered &&
        clock::IsTimeReached(Now(), night->dayEndHour, night->dayEndMinute, night->dayEndIsAM)) {
        night->dayEndTriggered = true;
        TypeText(night->dayEndText, defaultTypewriterSpeed);
        FireEventArray(night->dayEndEvents);
        // `night` still points to the night that just ended while the time is now the next one's,
        // so the method must return here. Going on would test the old night's events against the
        // new time; the new night is checked on the next call.
        AdvanceDay();
        return;
    }

    // All due events fire in list order within the same check. When several have a text, each
    // replaces the one before, so the last one is what gets typed.
    for (WorldEvent& event : night->scheduledEvents)
        if (!event.triggered && clock::IsTimeReached(Now(), event.hour, event.minute, event.isAM))
            FireEvent(event);

    const std::int64_t minutes = clock::ToMinutes(currentHour, currentMinute, isAM);
    for (RandomEventGroup& group : night->randomEventGroups) {
        if (group.triggered || group.possibleEvents.empty()) continue;
        // A window whose end is not later than its start on the ToMinutes scale holds no minute,
        // so such a group is never drawn.
        if (minutes <
                clock::ToMinutes(group.windowStartHour, group.windowStartMinute, group.windowStartIsAM) ||
            minutes >= clock::ToMinutes(group.windowEndHour, group.windowEndMinute, group.windowEndIsAM))
            continue;
        // With the default chance of 0.25, a group inside its window is drawn on about one check
        // in four.
        if (engine::Random::Value() < group.chancePerMinute) {
            const int index = engine::Random::Range(0, static_cast<int>(group.possibleEvents.size()));
            // The pick may be an event that has already fired, and then FireEvent does nothing. So
            // even a group without fireOnce fires each of its events at most once until Restart
            // clears the flags.
            FireEvent(group.possibleEvents[static_cast<std::size_t>(index)]);
            if (group.fireOnce) group.triggered = true;
        }
    }
}

void WorldTimer::FireEventArray(std::vector<WorldEvent>& events) {
    for (WorldEvent& event : events)
        FireEvent(event);
}

// Every way of firing an event ends here, so the flag tested and set at the top is what guarantees
// a single run. Switching on comes before switching off: an object in both lists ends up off.
void WorldTimer::FireEvent(WorldEvent& event) {
    if (event.triggered) return;
    event.triggered = true;
    for (const auto& object : event.objectsToSpawn)
        if (object) object->SetActive(true);
    for (const auto& object : event.objectsToDespawn)
        if (object) object->SetActive(false);
    for (const auto& sound : event.soundsToPlay)
        if (sound) sound->Play();
    // With three animators and two triggers, the third animator is left alone. An empty trigger
    // skips its animator without shifting the pairs after it.
    for (std::size_t i = 0; i < event.animators.size(); ++i) {
        if (!event.animators[i] || i >= event.animationTriggers.size()) continue;
        if (!event.animationTriggers[i].empty()) event.animators[i]->SetTrigger(event.animationTriggers[i]);
    }
    if (!event.textToDisplay.empty())
        TypeText(event.textToDisplay,
                 event.typewriterSpeed > 0 ? event.typewriterSpeed : defaultTypewriterSpeed);
    if (!event.lightsToFlicker.empty())
        StartRoutine(FlickerLights(event.lightsToFlicker, event.flickerDuration, event.flickerIntensityMin,
                                   event.flickerIntensityMax));
}

// Undoes the object switches of events that fired and leaves those of the others untouched. The
// earlier state is not recorded: spawned objects simply go off and despawned ones on. Sounds,
// animations and flickers are not undone.
void WorldTimer::RevertAndResetArray(std::vector<WorldEvent>& events) {
    for (WorldEvent& event : events) {
        if (event.triggered) {
            for (const auto& object : event.objectsToSpawn)
                if (object) object->SetActive(false);
            for (const auto& object : event.objectsToDespawn)
                if (object) object->SetActive(true);
        }
        event.triggered = false;
    }
}

// The light list is taken by value because the routine lives on after FireEvent returns, so it
// must own what it uses between waits.
engine::Routine WorldTimer::FlickerLights(std::vector<engine::Ref<engine::Light>> lights, float duration,
                                          float minIntensity, float maxIntensity) {
    std::vector<float> recorded(lights.size(), 0.0f);
    for (std::size_t i = 0; i < lights.size(); ++i)
        if (lights[i]) recorded[i] = lights[i]->intensity;
    // `elapsed` adds up the requested waits, and the last one may overrun: with a duration of 2, a
    // step begun at 1.95 can end at up to 2.07. A duration of 0 or less changes no light. All
    // lights get the same random intensity in each step.
    float elapsed = 0;
    while (elapsed < duration) {
        const float intensity = engine::Random::Range(minIntensity, maxIntensity);
        for (const auto& light : lights)
            if (light) light->intensity = intensity;
        const float wait = engine::Random::Range(0.02f, 0.12f);
        elapsed += wait;
        co_await engine::Wait(wait);
    }
    // Each reference is tested again, since a light may have been removed during the waits.
    for (std::size_t i = 0; i < lights.size(); ++i)
        if (lights[i]) lights[i]->intensity = recorded[i];
}

void WorldTimer::AdvanceDay() {
    UnlockNight(currentDay);
    ++currentDay; // only called while currentDay names a night, so this cannot overflow
    // After the last night there is no next one, so the clock keeps its current time. This method
    // does not save; TimeLoop, SetDay and SetTime do so after their event check.
    if (const DayCycle* next = CurrentNight())
        SetNow({next->dayStartHour, next->dayStartMinute, next->dayStartIsAM});
    UpdateDayUI();
    UpdateNightUI();
    UpdateButtonStates();
}

// ---- Operations on the night and time ----

void WorldTimer::SetDay(int day) {
    // A day outside the list is ignored: nothing changes and nothing is saved.
    if (day < 0 || static_cast<std::size_t>(day) >= dayCycles.size()) return;
    currentDay = day;
    const DayCycle& night = dayCycles[static_cast<std::size_t>(day)];
    // The time moves to the night's own start before the check below, so that its start can fire
    // at once. Triggered flags are not cleared here, so going back to a night already begun in
    // this scene does not replay it.
    SetNow({night.dayStartHour, night.dayStartMinute, night.dayStartIsAM});
    UpdateAllUI();
    CheckAllEvents();
    SaveGame();
}

// The values are taken as given, without a range check. The save comes after the check because
// reaching the night's end changes the day and time again.
void WorldTimer::SetTime(int hour, int minute, bool am) {
    SetNow({hour, minute, am});
    UpdateClockUI();
    CheckAllEvents();
    SaveGame();
}

// The routines stop first so that no later tick moves the reset time on or overwrites this save.
// Events are not checked for the new time, and the clock stands still until a Start or Restart
// runs the loop again.
void WorldTimer::PauseForDeath(int resetHour, int resetMinute, bool resetAM) {
    StopEverything();
    SetNow({resetHour, resetMinute, resetAM});
    UpdateClockUI();
    SaveTimeOnly();
}

void WorldTimer::StopEverything() {
    StopAllRoutines();
    // The stopped routine's handle is dropped, so TypeText and ClearNarrativeText do not try to
    // stop it again.
    typewriter = {};
}

// Once `halted` is set, SaveGame, SaveTimeOnly, ClearClaimedPickups and Restart return at once. A
// new method that writes the save must test it too.
void WorldTimer::Halt() {
    StopEverything();
    halted = true;
}

// Replays from the first night within the loaded scene. The old loop must stop before the new one
// starts, or two would advance the clock. Night unlocks stay, and neither the player nor the
// enemies are moved back.
void WorldTimer::Restart() {
    if (halted) return;
    StopEverything();
    // The pickup claims live only in this file, so they go with it; the next save finds none to
    // carry over.
    DeleteSave();
    currentDay = 0;
    if (!dayCycles.empty()) {
        const DayCycle& first = dayCycles.front();
        SetNow({first.dayStartHour, first.dayStartMinute, first.dayStartIsAM});
        // Every night is reset, not just the current one, since events of earlier nights may have
        // fired too. This has to precede CheckAllEvents below, which would otherwise skip the
        // first night's start.
        for (DayCycle& night : dayCycles) {
            RevertAndResetArray(night.dayStartEvents);
            RevertAndResetArray(night.dayEndEvents);
            RevertAndResetArray(night.scheduledEvents);
            night.dayStartTriggered = false;
            night.dayEndTriggered = false;
            for (RandomEventGroup& group : night.randomEventGroups) {
                RevertAndResetArray(group.possibleEvents);
                group.triggered = false;
            }
        }
    } else {
        SetNow({12, 0, true});
    }
    SetText(narrativeText, "");
    SetText(narrativeTextUI, "");
    UpdateAllUI();
    CheckAllEvents();
    StartRoutine(TimeLoop());
}

// ---- Typewriter ----

void WorldTimer::TypeText(const std::string& text, float speed) {
    // An empty text leaves alone whatever is shown or still being typed; ClearNarrativeText is the
    // way to blank the labels.
    if (text.empty()) return;
    // Only one typing routine may run, because two would mix their characters in the same labels.
    if (typewriter) StopRoutine(typewriter);
    typewriter = StartRoutine(Typewriter(text, speed > 0 ? speed : defaultTypewriterSpeed));
}

// The text is a copy owned by the routine, as the caller's string may change or vanish between
// waits. A text of 50 characters at 0.04 s each takes about 2 s.
engine::Routine WorldTimer::Typewriter(std::string text, float delay) {
    SetText(narrativeText, "");
    SetText(narrativeTextUI, "");
    // One character (code point) per step, never half of one.
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = NextCharacterEnd(text, pos);
        const std::string_view character(text.data() + pos, end - pos);
        if (narrativeText) narrativeText->text += character;
        if (narrativeTextUI) narrativeTextUI->text += character;
        pos = end;
        co_await engine::Wait(delay);
    }
}

// An index outside the list is ignored without a message, unlike an unknown name.
void WorldTimer::ShowLine(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= fixedLines.size()) return;
    const FixedNarrativeLine& line = fixedLines[static_cast<std::size_t>(index)];
    TypeText(line.text, line.overrideSpeed > 0 ? line.overrideSpeed : defaultTypewriterSpeed);
}

// The first line with this name wins, so a later duplicate can only be shown by its index.
void WorldTimer::ShowLine(const std::string& lineName) {
    for (std::size_t i = 0; i < fixedLines.size(); ++i) {
        if (fixedLines[i].lineName == lineName) {
            ShowLine(static_cast<int>(i));
            return;
        }
    }
    engine::Log::Warning("[WorldTimer] No fixed line named '" + lineName + "'.");
}

void WorldTimer::ClearNarrativeText() {
    // Typing stops before the labels are blanked, or the next step would add characters to them
    // again.
    if (typewriter) StopRoutine(typewriter);
    SetText(narrativeText, "");
    SetText(narrativeTextUI, "");
}

// ---- Displays and unlocks ----

void WorldTimer::UpdateClockUI() {
    // AM or PM is not passed on, so 1:00 AM and 1:00 PM give the same text.
    const std::string text = clock::NightClockText(currentHour, currentMinute);
    SetText(clockText, text);
    SetText(clockTextUI, text);
}

// Past the end of the list the label falls back to a number counted from 1: currentDay 5 gives
// "Night 6". The sum is done in 64 bits because a day read from the save can be as large as an int
// allows.
void WorldTimer::UpdateDayUI() {
    if (!dayTextUI) return;
    if (const DayCycle* night = CurrentNight())
        dayTextUI->text = night->dayName;
    else
        dayTextUI->text = "Night " + std::to_string(static_cast<std::int64_t>(currentDay) + 1);
}

// The first entry for the current night is used; with none the display is blanked, so the previous
// night's text does not linger.
void WorldTimer::UpdateNightUI() {
    if (!nightUIDisplay) return;
    const auto found =
        std::find_if(nightUITexts.begin(), nightUITexts.end(),
                     [this](const NightUIText& entry) { return entry.nightIndex == currentDay; });
    nightUIDisplay->text = found != nightUITexts.end() ? found->displayText : std::string();
}

// Groups are applied in list order, so an object named in several takes its state from the last
// one. This needs to run after each change of the unlock keys.
void WorldTimer::UpdateButtonStates() {
    for (const NightButtonGroup& group : nightButtonGroups) {
        const bool unlocked = IsNightUnlocked(group.nightIndex);
        for (const auto& button : group.buttons)
            if (button) button->interactable = unlocked;
    }
    for (const NightGameObjectGroup& group : nightGameObjectGroups) {
        const bool unlocked = IsNightUnlocked(group.nightIndex);
        for (const auto& object : group.gameObjectsToEnable)
            if (object) object->SetActive(unlocked);
        for (const auto& object : group.gameObjectsToDisable)
            if (object) object->SetActive(!unlocked);
    }
}

void WorldTimer::UpdateAllUI() {
    UpdateClockUI();
    UpdateDayUI();
    UpdateNightUI();
    UpdateButtonStates();
}

// A key never written reads as 0 and so as locked; only the value 1 counts as unlocked.
bool WorldTimer::IsNightUnlocked(int nightIndex) const {
    return GetWorld().Prefs().GetInt(NightUnlockedKey(nightIndex), 0) == 1;
}

// Written out at once so that the unlock does not depend on a later save, and the buttons follow
// immediately.
void WorldTimer::UnlockNight(int nightIndex) {
    engine::PreferenceStore& prefs = GetWorld().Prefs();
    prefs.SetInt(NightUnlockedKey(nightIndex), 1);
    FlushPrefs(prefs);
    UpdateButtonStates();
}

// Runs its unlock once per preference store. The marker is set after the unlock, so a run broken
// off between the two just unlocks the night again at the next start.
void WorldTimer::InitializeFirstNightIfNeeded() {
    engine::PreferenceStore& prefs = GetWorld().Prefs();
    if (prefs.GetInt(FirstNightKey, 0) != 0) return;
    UnlockNight(0);
    prefs.SetInt(FirstNightKey, 1);
    FlushPrefs(prefs);
}

// ---- World save file ----

void WorldTimer::CaptureRecord(bool withEntities, SaveData& record) {
    record.currentDay = currentDay;
    record.currentHour = currentHour;
    record.currentMinute = currentMinute;
    record.isAM = isAM;
    record.power = powerManager ? powerManager->power : 0.0f;
    if (player) {
        const engine::Vec3 position = player->GetPosition();
        record.playerX = position.x;
        record.playerY = position.y;
        record.playerZ = position.z;
    }
    record.entities.clear();
    if (withEntities) {
        for (const auto& entity : _trackedEntities) {
            EntitySaveData slot; // a removed enemy keeps the defaults
            if (entity) {
                const engine::Vec3 position = entity->GetTransform().GetPosition();
                slot = {position.x, position.y, position.z, entity->IsActiveSelf(), false};
                if (const auto* repel = entity->GetComponent<DoorRepelModule>())
                    slot.wasRepelled = repel->wasRepelledBeforeSave;
            }
            record.entities.push_back(slot);
        }
    }
    // The claims are the file's. While nothing but this clock's own saves changed the folder, the file
    // holds the claims of the record saved last, which are still in `record`.
    if (!savedRecordIsFiles || GetWorld().Data().ChangeCount(SaveFileName) != changesAfterSave) {
        SaveRead save = ReadSaveFile(GetWorld().Data());
        record.claimedPickups = std::move(save.record.claimedPickups); // none unless Read
    }
}

void WorldTimer::WriteRecord(const SaveData& record, const char* failurePrefix) {
    // The bytes go to the writer beside the frame; a failure of the disk is logged when it is learnt.
    const auto report = [failurePrefix](const engine::IoResult& failed) {
        engine::Log::Error(failurePrefix + failed.error);
    };
    engine::DataFolder& data = GetWorld().Data();
    const engine::IoResult queued =
        GetWorld().Saves().Write(SaveFileName, engine::RecordToJson(record, true), report);
    if (!queued) report(queued);
    // What the file holds from now on, unless someone else changes the folder.
    savedRecordIsFiles = queued && &record == &savedRecord;
    changesAfterSave = data.ChangeCount(SaveFileName);
}

void WorldTimer::SaveGame() {
    if (halted) return;
    CaptureRecord(true, savedRecord);
    WriteRecord(savedRecord, "[WorldTimer] Save failed: ");
}

void WorldTimer::SaveTimeOnly() {
    if (halted) return;
    CaptureRecord(false, savedRecord);
    WriteRecord(savedRecord, "[WorldTimer] SaveTimeOnly failed: ");
}

void WorldTimer::ClearClaimedPickups() {
    if (halted) return;
    SaveRead save = ReadSaveFile(GetWorld().Data());
    if (save.state != SaveRead::State::Read) return;
    save.record.claimedPickups.clear();
    WriteRecord(save.record, "[WorldTimer] ClearClaimedPickups failed: ");
}

void WorldTimer::LoadGame() {
    ApplySaveFile();
}

WorldTimer::SaveRead WorldTimer::ReadSave() {
    engine::DataFolder& data = GetWorld().Data();
    const std::uint64_t changes = data.ChangeCount(SaveFileName);
    std::optional<SaveRead> read = std::move(startRead);
    startRead.reset();
    if (read && changes == startReadChanges) return SetAsideIfUnusable(data, std::move(*read));
    if (!savedRecordIsFiles || changes != changesAfterSave) return ReadSaveFile(data);
    // The file holds the record saved last, read back as its text reads.
    SaveRead own;
    own.state = SaveRead::State::Read;
    own.record = savedRecord;
    for (float* number : {&own.record.power, &own.record.playerX, &own.record.playerY, &own.record.playerZ})
        *number = AsWritten(*number);
    for (EntitySaveData& slot : own.record.entities)
        for (float* number : {&slot.x, &slot.y, &slot.z})
            *number = AsWritten(*number);
    own.present.assign(own.record.entities.size(), true);
    own.clockSave = true;
    return own;
}

bool WorldTimer::ApplySaveFile() {
    const SaveRead save = ReadSave();
    if (save.state == SaveRead::State::NoRecord) return false;
    // Nothing of the clock's to apply from a file kept aside, or from pickup claims written before any
    // clock save.
    if (save.state == SaveRead::State::Unusable || !save.clockSave) {
        if (save.state == SaveRead::State::Unusable)
            engine::Log::Error("[WorldTimer] Load failed: " + save.error);
        UpdateButtonStates();
        return false;
    }

    const SaveData& record = save.record;
    const std::vector<bool>& present = save.present;
    currentDay = record.currentDay;
    currentHour = record.currentHour;
    isAM = record.isAM;
    currentMinute = record.currentMinute;
    if (powerManager) powerManager->power = record.power;
    if (player) player->SetPosition({record.playerX, record.playerY, record.playerZ});
    const std::size_t slots = std::min(_trackedEntities.size(), record.entities.size());
    for (std::size_t i = 0; i < slots; ++i) {
        const auto& entity = _trackedEntities[i];
        if (!entity || !present[i]) continue;
        const EntitySaveData& saved = record.entities[i];
        if (!saved.wasRepelled) entity->GetTransform().SetPosition({saved.x, saved.y, saved.z});
        entity->SetActive(saved.active);
    }
    // The player is saved where they died, inside what killed them (see KillReach.h).
    if (player) game::LeaveSomethingThatKills(*player, playerOrigin, "WorldTimer");
    UpdateButtonStates();
    return true;
}

void WorldTimer::DeleteSave() {
    engine::DataFolder& data = GetWorld().Data();
    // Having no file to delete is not an error, so nothing is logged.
    if (!data.Exists(SaveFileName)) return;
    if (engine::IoResult deleted = data.Delete(SaveFileName); !deleted)
        engine::Log::Error("[WorldTimer] Delete failed: " + deleted.error);
}

// Tests only that the file exists: one that holds nothing but pickup claims, or cannot be parsed,
// counts as well.
bool WorldTimer::HasSave() const {
    return GetWorld().Data().Exists(SaveFileName);
}

// Only removes the save file. No scene is loaded, and the night unlocks and the running clock stay
// as they are.
void WorldTimer::NewGame() {
    DeleteSave();
}

void WorldTimer::ContinueGame() {
    if (HasSave())
        GetWorld().Scenes().LoadScene(gameSceneName);
    else
        NewGame();
}

// ---- Reflection ----

void WorldTimer::EntitySaveData::Describe(engine::Fields<EntitySaveData>& f) {
    f.Field("x", &EntitySaveData::x)
        .Field("y", &EntitySaveData::y)
        .Field("z", &EntitySaveData::z)
        .Field("active", &EntitySaveData::active)
        .Field("wasRepelled", &EntitySaveData::wasRepelled);
}

// These names should agree with ClockKeys above: a new field of the clock's own belongs there too,
// while claimedPickups is left out of it on purpose, so that claims alone do not pass for a clock
// save.
void WorldTimer::SaveData::Describe(engine::Fields<SaveData>& f) {
    f.Field("currentDay", &SaveData::currentDay)
        .Field("currentHour", &SaveData::currentHour)
        .Field("currentMinute", &SaveData::currentMinute)
        .Field("isAM", &SaveData::isAM)
        .Field("power", &SaveData::power)
        .Field("playerX", &SaveData::playerX)
        .Field("playerY", &SaveData::playerY)
        .Field("playerZ", &SaveData::playerZ)
        .Field("entities", &SaveData::entities)
        .Field("claimedPickups", &SaveData::claimedPickups);
}

// The current day, the time and the triggered state are not listed, as Start and the save file set
// them. ShowLine has two overloads, so each registration needs a cast to pick one.
void WorldTimer::Describe(engine::Fields<WorldTimer>& f) {
    f.Field("secondsPerMinute", &WorldTimer::secondsPerMinute)
        .Field("clockText", &WorldTimer::clockText)
        .Field("clockTextUI", &WorldTimer::clockTextUI)
        .Field("narrativeText", &WorldTimer::narrativeText)
        .Field("narrativeTextUI", &WorldTimer::narrativeTextUI)
        .Field("dayTextUI", &WorldTimer::dayTextUI)
        .Field("nightUIDisplay", &WorldTimer::nightUIDisplay)
        .Field("defaultTypewriterSpeed", &WorldTimer::defaultTypewriterSpeed)
        .Field("fixedLines", &WorldTimer::fixedLines)
        .Field("nightUITexts", &WorldTimer::nightUITexts)
        .Field("nightButtonGroups", &WorldTimer::nightButtonGroups)
        .Field("nightGameObjectGroups", &WorldTimer::nightGameObjectGroups)
        .Field("dayCycles", &WorldTimer::dayCycles)
        .Field("gameSceneName", &WorldTimer::gameSceneName)
        .Field("player", &WorldTimer::player)
        .Field("powerManager", &WorldTimer::powerManager)
        .Field("entityResets", &WorldTimer::entityResets)
        .Field("entityTag", &WorldTimer::entityTag)
        .Operation("SetDay", &WorldTimer::SetDay)
        .Operation("Level1Load", &WorldTimer::Level1Load)
        .Operation("Level2Load", &WorldTimer::Level2Load)
        .Operation("Level3Load", &WorldTimer::Level3Load)
        .Operation("Level4Load", &WorldTimer::Level4Load)
        .Operation("Level5Load", &WorldTimer::Level5Load)
        .Operation("UnlockNight", &WorldTimer::UnlockNight)
        .Operation("ShowLine", static_cast<void (WorldTimer::*)(int)>(&WorldTimer::ShowLine))
        .Operation("ShowLine", static_cast<void (WorldTimer::*)(const std::string&)>(&WorldTimer::ShowLine))
        .Operation("ClearNarrativeText", &WorldTimer::ClearNarrativeText)
        .Operation("SaveGame", &WorldTimer::SaveGame)
        .Operation("LoadGame", &WorldTimer::LoadGame)
        .Operation("DeleteSave", &WorldTimer::DeleteSave)
        .Operation("NewGame", &WorldTimer::NewGame)
        .Operation("ContinueGame", &WorldTimer::ContinueGame)
        .EditorCommand("Restart (Testing)", &WorldTimer::Restart);
}

namespace {
// Initialising this constant registers the component under its name as the program loads; nothing
// needs to read the value.
const bool registered = engine::RegisterComponent<WorldTimer>("WorldTimer");
}

} // namespace game
