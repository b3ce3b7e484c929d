#include "reliability/SaveCycles.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/SaveWriter.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Slider.h"
#include "game/clocks/WorldTimer.h"
#include "game/menus/SettingsMenu.h"
#include "game/progression/MoneyManager.h"
#include "game/progression/PermanentUnlocks.h"
#include "game/progression/PlayerUpgrades.h"
#include "game/progression/ToggleData.h"
#include "game/progression/TogglesManager.h"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>

#include <unistd.h>

namespace reliability {
namespace {

constexpr const char* kPreferences = "preferences.json";
constexpr int kToggleSlots = 8;
constexpr long kClearEvery = 4; // the stores that grow are cleared on every fourth write

template <class R>
std::string Canonical(const R& record) {
    return engine::RecordToJson(record, false);
}

// ---- What the n-th write of each file holds ----

game::WorldTimer::SaveData ClockAfter(long n) {
    game::WorldTimer::SaveData record;
    record.currentHour = static_cast<int>(1 + n % 12);
    record.currentMinute = static_cast<int>(n % 60);
    record.isAM = n % 2 == 0;
    // Hour, minute and isAM repeat every 60 writes; playerX is what tells write 1 from write 61.
    record.playerX = static_cast<float>(n);
    return record;
}

game::MoneyManager::MoneyData MoneyAfter(long n) {
    return {static_cast<int>(n)};
}

// Writes count from 1: write 1 goes to slot0, write 8 to slot7 and write 9 to slot0 again.
std::string ToggleSlot(long write) {
    return "slot" + std::to_string((write - 1) % kToggleSlots);
}
// True for writes 1 to 8, false for 9 to 16, and so on, so each write flips its slot and the file
// differs from the one before.
bool ToggleValue(long write) {
    return ((write - 1) / kToggleSlots) % 2 == 0;
}

game::ToggleData TogglesAfter(long n) {
    game::ToggleData record;
    for (long slot = 0; slot < kToggleSlots && slot < n; ++slot) {
        // For n = 10, slot 0 gives 1 + 8 * (9 / 8) = 9 and slot 1 gives 10, both false by now,
        // while slot 2 gives 3 + 8 * (7 / 8) = 3 and is still true. The loop's `slot < n` keeps
        // the dividend from going negative.
        const long last = slot + 1 + kToggleSlots * ((n - 1 - slot) / kToggleSlots); // last write of it
        record.toggles.push_back({ToggleSlot(last), ToggleValue(last)});
    }
    return record;
}

std::string UpgradeId(long write) {
    return "upgrade-" + std::to_string(write);
}
std::string UnlockTag(long write) {
    return "unlock-" + std::to_string(write);
}
constexpr float kSpeedBonus = 0.5f; // exact sums
constexpr float kJumpBonus = 0.25f;

game::PlayerUpgrades::UpgradeData UpgradesAfter(long n) {
    game::PlayerUpgrades::UpgradeData record;
    // The window starts just after the last clear: n = 7 covers writes 5 to 7 and a speed bonus of
    // 1.5, while n = 8 starts at 9 and leaves the record empty.
    for (long write = n - n % kClearEvery + 1; write <= n; ++write) {
        record.purchasedIds.push_back(UpgradeId(write));
        record.totalSpeedBonus += kSpeedBonus;
        record.totalJumpBonus += kJumpBonus;
    }
    return record;
}

game::PermanentUnlocks::UnlockData UnlocksAfter(long n) {
    game::PermanentUnlocks::UnlockData record;
    for (long write = n - n % kClearEvery + 1; write <= n; ++write)
        record.unlockedTags.push_back(UnlockTag(write));
    return record;
}

game::SettingsMenu::SettingsData SettingsAfter(long n) {
    game::SettingsMenu::SettingsData record;
    record.sensitivity = static_cast<float>(n);
    return record;
}

std::string PreferencesText(int cycle, const std::string& note) {
    return "Cycle=" + std::to_string(cycle) + " Note=" + note;
}
// The padding runs from 0 to 49 characters, so the text also shrinks: write 49 ends in 49 signs,
// write 50 in none.
std::string NoteOf(long n) {
    return "write " + std::to_string(n) + std::string(static_cast<std::size_t>(n % 50), '#');
}

// What a store writes when it starts without a file: its record with nothing in it.
std::string EmptyRecord(std::string_view fileName) {
    if (fileName == game::WorldTimer::SaveFileName) return Canonical(game::WorldTimer::SaveData{});
    if (fileName == game::SettingsMenu::FileName) return Canonical(game::SettingsMenu::SettingsData{});
    if (fileName == game::MoneyManager::FileName) return Canonical(game::MoneyManager::MoneyData{});
    if (fileName == game::PlayerUpgrades::FileName) return Canonical(game::PlayerUpgrades::UpgradeData{});
    if (fileName == game::PermanentUnlocks::FileName) return Canonical(game::PermanentUnlocks::UnlockData{});
    if (fileName == game::TogglesManager::FileName) return Canonical(game::ToggleData{});
    return PreferencesText(0, "");
}

// ---- Reading a file back as its record ----

template <class R>
ReadBack ReadRecordText(const std::filesystem::path& folder, std::string_view fileName) {
    const engine::DataFolder data(folder);
    ReadBack back;
    // A missing file is kept apart from an unreadable one: before the first write it is a valid
    // state, which the caller judges by the count.
    if (!data.Exists(fileName)) {
        back.missing = true;
        return back;
    }
    std::string error;
    const std::optional<std::string> text = data.Read(fileName, &error);
    if (!text) {
        back.error = error;
        return back;
    }
    R record{};
    if (const engine::RecordResult read = engine::RecordFromJson(*text, record); !read) {
        back.error = read.status == engine::RecordStatus::Empty ? "no record in the file" : read.error;
        return back;
    }
    back.ok = true;
    back.record = engine::RecordToJson(record, false);
    return back;
}

ReadBack ReadPreferences(const std::filesystem::path& folder) {
    engine::DataFolder data(folder);
    ReadBack back;
    if (!data.Exists(kPreferences)) {
        back.missing = true;
        return back;
    }
    // Set up after the DataFolder, so it gathers just what is logged while the store is built and
    // loaded. A warning counts as failure too, as does a file that is gone after Load.
    engine::LogCapture log;
    engine::PreferenceStore store(data, kPreferences);
    store.Load();
    if (log.CountLevel(engine::LogLevel::Error) + log.CountLevel(engine::LogLevel::Warning) > 0 ||
        !data.Exists(kPreferences)) {
        back.error = log.Lines().empty() ? "the store did not load" : log.Lines().front().text;
        return back;
    }
    back.ok = true;
    back.record = PreferencesText(store.GetInt("Cycle"), store.GetString("Note"));
    return back;
}

// ---- The writers ----

void Report(int fd, const std::string& line) {
    // write may take part of the line or be interrupted, so it goes on until all is out; any other
    // failure drops the rest. No buffer of this process holds the text, so a SIGKILL cannot lose a
    // report already written.
    std::string_view rest = line;
    while (!rest.empty()) {
        const ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

long Start(const Versions& start, std::string_view fileName) {
    const auto found = start.find(fileName);
    return found == start.end() ? 0 : found->second;
}

} // namespace

// A new name also needs a branch in EmptyRecord, ExpectedRecord and ReadSavedFile and an entry in
// the writers of RunSaveCycles.
const std::vector<std::string>& SavedFileNames() {
    static const std::vector<std::string> names{game::WorldTimer::SaveFileName,
                                                game::SettingsMenu::FileName,
                                                game::MoneyManager::FileName,
                                                game::PlayerUpgrades::FileName,
                                                game::PermanentUnlocks::FileName,
                                                game::TogglesManager::FileName,
                                                kPreferences};
    return names;
}

std::string ExpectedRecord(std::string_view fileName, long n) {
    if (n <= 0) return EmptyRecord(fileName);
    if (fileName == game::WorldTimer::SaveFileName) return Canonical(ClockAfter(n));
    if (fileName == game::SettingsMenu::FileName) return Canonical(SettingsAfter(n));
    if (fileName == game::MoneyManager::FileName) return Canonical(MoneyAfter(n));
    if (fileName == game::PlayerUpgrades::FileName) return Canonical(UpgradesAfter(n));
    if (fileName == game::PermanentUnlocks::FileName) return Canonical(UnlocksAfter(n));
    if (fileName == game::TogglesManager::FileName) return Canonical(TogglesAfter(n));
    if (fileName == kPreferences) return PreferencesText(static_cast<int>(n), NoteOf(n));
    return "";
}

ReadBack ReadSavedFile(const std::filesystem::path& folder, std::string_view fileName) {
    if (fileName == game::WorldTimer::SaveFileName)
        return ReadRecordText<game::WorldTimer::SaveData>(folder, fileName);
    if (fileName == game::SettingsMenu::FileName)
        return ReadRecordText<game::SettingsMenu::SettingsData>(folder, fileName);
    if (fileName == game::MoneyManager::FileName)
        return ReadRecordText<game::MoneyManager::MoneyData>(folder, fileName);
    if (fileName == game::PlayerUpgrades::FileName)
        return ReadRecordText<game::PlayerUpgrades::UpgradeData>(folder, fileName);
    if (fileName == game::PermanentUnlocks::FileName)
        return ReadRecordText<game::PermanentUnlocks::UnlockData>(folder, fileName);
    if (fileName == game::TogglesManager::FileName) return ReadRecordText<game::ToggleData>(folder, fileName);
    if (fileName == kPreferences) return ReadPreferences(folder);
    return {false, false, {}, "not a file the game writes"};
}

int RunSaveCycles(const std::filesystem::path& folder, Versions start, int reportFd, long cycles) {
    engine::WorldOptions options;
    options.dataFolder = folder;
    engine::Runtime world(options);
    game::WorldTimer::ResetSceneCarryOver();

    // The settings panel saves from its controls' listeners, which its first frame sets up.
    engine::GameObject& panel = world.CreateObject("SettingsPanel");
    auto& sensitivity = panel.AddComponent<engine::Slider>();
    sensitivity.minValue = 0;
    sensitivity.maxValue = 1e9f;
    auto& settings = panel.AddComponent<game::SettingsMenu>();
    settings.settingsPanel = &panel;
    settings.howToPlayPanel = &panel;
    settings.sensitivitySlider = &sensitivity;
    world.Step(1.0f / 64);

    // The stores load their files in their creation calls, as at the start of a run.
    engine::GameObject& stores = world.CreateObject("Stores");
    auto& money = stores.AddComponent<game::MoneyManager>();
    auto& upgrades = stores.AddComponent<game::PlayerUpgrades>();
    auto& unlocks = stores.AddComponent<game::PermanentUnlocks>();
    auto& toggles = stores.AddComponent<game::TogglesManager>();
    engine::GameObject& player = world.CreateObject("Player");
    auto& clock = world.CreateObject("Clock").AddComponent<game::WorldTimer>();
    clock.player = &player.GetTransform();
    engine::PreferenceStore& prefs = world.Prefs();

    using Write = std::function<void(long n)>;
    const std::vector<std::pair<std::string, Write>> writers{
        {game::WorldTimer::SaveFileName,
         [&](long n) {
             const auto record = ClockAfter(n);
             player.GetTransform().SetPosition({record.playerX, 0, 0});
             clock.SetTime(record.currentHour, record.currentMinute, record.isAM);
             world.Saves().Flush(); // the clock's save is written beside the frame; reported once on disk
         }},
        {game::SettingsMenu::FileName, [&](long n) { sensitivity.SetValue(SettingsAfter(n).sensitivity); }},
        {game::MoneyManager::FileName, [&](long) { money.AddMoney(1); }},
        {game::PlayerUpgrades::FileName,
         [&](long n) {
             if (n % kClearEvery == 0)
                 upgrades.ClearAll();
             else
                 upgrades.AddUpgrade(UpgradeId(n), kSpeedBonus, kJumpBonus);
         }},
        {game::PermanentUnlocks::FileName,
         [&](long n) {
             if (n % kClearEvery == 0)
                 unlocks.ClearAll();
             else
                 unlocks.Unlock(UnlockTag(n));
         }},
        {game::TogglesManager::FileName, [&](long n) { toggles.SetToggle(ToggleSlot(n), ToggleValue(n)); }},
        {kPreferences,
         [&](long n) {
             prefs.SetInt("Cycle", static_cast<int>(n));
             prefs.SetString("Note", NoteOf(n));
             if (const engine::IoResult saved = prefs.Save(); !saved)
                 std::fprintf(stderr, "save_cycles: %s\n", saved.error.c_str());
         }},
    };

    Report(reportFd, "ready\n");
    for (long cycle = 0; cycles <= 0 || cycle < cycles; ++cycle) {
        for (const auto& [fileName, write] : writers) {
            const long n = Start(start, fileName) + 1;
            write(n);
            start[fileName] = n;
            Report(reportFd, fileName + " " + std::to_string(n) + "\n");
        }
    }
    return 0;
}

} // namespace reliability
