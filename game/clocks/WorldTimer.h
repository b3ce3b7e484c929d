// The night clock of a scene: counts in-game minutes, runs the nights and their events, types the
// narrative text, keeps the night unlocks and per-night UI current, and rewrites the world save file
// every in-game minute.
#pragma once

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/clocks/DayCycle.h"
#include "game/clocks/EntityResetEntry.h"
#include "game/clocks/FixedNarrativeLine.h"
#include "game/clocks/NightButtonGroup.h"
#include "game/clocks/NightGameObjectGroup.h"
#include "game/clocks/NightUIText.h"
#include "game/defences/PowerManager.h"
#include "game/shared/ClockTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

class WorldTimer final : public engine::Behaviour {
public:
    // One tracked enemy in the world save.
    struct EntitySaveData {
        float x = 0;
        float y = 0;
        float z = 0;
        bool active = false;      // the enemy object's own on/off flag
        bool wasRepelled = false; // its repel module's flag

        static void Describe(engine::Fields<EntitySaveData>& f);
    };

    // The world save file's record; keys in this order.
    struct SaveData {
        int currentDay = 0;
        int currentHour = 0;
        int currentMinute = 0;
        bool isAM = false;
        float power = 0;
        float playerX = 0;
        float playerY = 0;
        float playerZ = 0;
        std::vector<EntitySaveData> entities;
        std::vector<std::string> claimedPickups;

        static void Describe(engine::Fields<SaveData>& f);
    };

    // What the world save file holds, read as the clock reads it.
    struct SaveRead {
        enum class State { NoRecord, Unusable, Read };
        State state = State::NoRecord; // NoRecord: missing, empty or whitespace
        SaveData record;               // when Read
        std::vector<bool> present;     // which enemy slots hold an entry
        bool clockSave = false;        // the record has keys of the clock's own, not just pickup claims
        std::string error;             // why it is Unusable
    };

    static constexpr const char* SaveFileName = "worldsave.json";
    static constexpr const char* FirstNightKey = "WorldTimer_FirstNightInitialized";
    // "Night_{0}_Unlocked"
    static std::string NightUnlockedKey(int nightIndex);

    static engine::Ref<WorldTimer> Instance;

    // Time
    float secondsPerMinute = 1; // scaled s per in-game minute
    // UI
    engine::Ref<engine::Text> clockText;
    engine::Ref<engine::Text> clockTextUI;
    engine::Ref<engine::Text> narrativeText;
    engine::Ref<engine::Text> narrativeTextUI;
    engine::Ref<engine::Text> dayTextUI;
    engine::Ref<engine::Text> nightUIDisplay;
    float defaultTypewriterSpeed = 0.04f; // s per character
    std::vector<FixedNarrativeLine> fixedLines;
    std::vector<NightUIText> nightUITexts;
    std::vector<NightButtonGroup> nightButtonGroups;
    std::vector<NightGameObjectGroup> nightGameObjectGroups;
    // Day cycles: the list index is the night index
    std::vector<DayCycle> dayCycles;
    // Save
    std::string gameSceneName = "Office"; // the scene ContinueGame loads
    engine::Ref<engine::Transform> player;
    engine::Ref<PowerManager> powerManager;
    std::vector<EntityResetEntry> entityResets;
    std::string entityTag = "Enemy";

    // Instance interface
    int CurrentDay() const { return currentDay; }
    int CurrentHour() const { return currentHour; }
    int CurrentMinute() const { return currentMinute; }
    bool CurrentIsAM() const { return isAM; }
    void PauseForDeath(int resetHour, int resetMinute, bool resetAM);
    static void SetDayForNextLoad(int day) { nextDayToLoad = day; }
    static int DayForNextLoad() { return nextDayToLoad; }
    // Forgets what outlives a scene (the pending night, a reload under way): a fresh run, as tests need.
    static void ResetSceneCarryOver();

    // Nights
    void SetDay(int day);
    void SetTime(int hour, int minute, bool am);
    void Restart(); // editor command "Restart (Testing)"
    void Level1Load() { SetDayForNextLoad(0); }
    void Level2Load() { SetDayForNextLoad(1); }
    void Level3Load() { SetDayForNextLoad(2); }
    void Level4Load() { SetDayForNextLoad(3); }
    void Level5Load() { SetDayForNextLoad(4); }
    // Stops the tick, the typing and the flicker, and every further save, until the scene is replaced
    // (the data wipe calls it so that nothing writes the save again before the reload).
    void Halt();

    // Texts and unlocks
    void UnlockNight(int nightIndex);
    void ShowLine(int index);
    void ShowLine(const std::string& lineName);
    void ClearNarrativeText();

    // Save file
    void SaveGame();
    void LoadGame();
    void DeleteSave();
    bool HasSave() const;
    void NewGame();
    void ContinueGame();

    static void Describe(engine::Fields<WorldTimer>& f);

protected:
    void Awake() override;
    void Start() override;

private:
    // Nights and events
    engine::Routine TimeLoop();
    void CheckAllEvents();
    void FireEventArray(std::vector<WorldEvent>& events);
    void FireEvent(WorldEvent& event);
    void RevertAndResetArray(std::vector<WorldEvent>& events);
    engine::Routine FlickerLights(std::vector<engine::Ref<engine::Light>> lights, float duration,
                                  float minIntensity, float maxIntensity);
    void AdvanceDay();
    DayCycle* CurrentNight();
    clock::Time Now() const { return {currentHour, currentMinute, isAM}; }
    void SetNow(clock::Time time);
    void StopEverything();

    // Texts and unlocks
    void TypeText(const std::string& text, float speed);
    engine::Routine Typewriter(std::string text, float delay);
    void UpdateClockUI();
    void UpdateDayUI();
    void UpdateNightUI();
    void UpdateButtonStates();
    void UpdateAllUI();
    bool IsNightUnlocked(int nightIndex) const;
    void InitializeFirstNightIfNeeded();

    // Save file
    // Fills `record` in place (its lists keep their room from save to save).
    void CaptureRecord(bool withEntities, SaveData& record);
    void WriteRecord(const SaveData& record, const char* failurePrefix);
    void SaveTimeOnly();
    void ClearClaimedPickups();
    // The world save as the file holds it now, read again only when it may have changed.
    SaveRead ReadSave();
    // True when the file held a record of the clock's own (not just pickup claims) and it was applied.
    bool ApplySaveFile();

    static int nextDayToLoad;
    // Set when a clock asks for the reload at a night's start; the next clock's start reads and clears
    // it, so the reload happens once even when the save before it could not be written.
    static bool reloadRequested;

    int currentDay = 0;
    int currentHour = 12;
    int currentMinute = 0;
    bool isAM = true;
    engine::RoutineHandle typewriter;
    std::vector<engine::Ref<engine::GameObject>> _trackedEntities;
    engine::Vec3 playerOrigin{0, 0, 0};
    std::vector<engine::Vec3> _trackedOrigins;
    std::vector<bool> _trackedActiveStates;
    bool startReloadBlocked = false; // the start's own event check does not reload
    bool halted = false;
    // Save file
    std::optional<SaveRead> startRead;  // read with the scene, for the start
    std::uint64_t startReadChanges = 0; // the folder's change count at that read
    SaveData savedRecord;               // the last record handed to the writer
    bool savedRecordIsFiles = false;    // ... and the folder changed no other way since
    std::uint64_t changesAfterSave = 0;
};

} // namespace game
