#include "ProgressionFixture.h"

#include "engine/platform/DataFolder.h"
#include "engine/platform/SaveWriter.h"
#include "game/player/HorrorPlayerController.h"
#include "game/progression/MoneyManager.h"
#include "game/progression/PermanentUnlocks.h"
#include "game/progression/PlayerUpgrades.h"
#include "game/progression/TogglesManager.h"

#include <string>

using namespace game;

namespace {

class StoreFileTest : public progression_test::ProgressionTest {};

TEST_F(StoreFileTest, EveryStoreSurvivesARestartOfTheProgram) {
    AddStores();
    MoneyManager::Instance->AddMoney(75);
    PlayerUpgrades::Instance->AddUpgrade("speed_1", 0.5f, 0.25f);
    PermanentUnlocks::Instance->Unlock("VaultDoor");
    TogglesManager::Instance()->SetToggle("door_seen", true);
    Restart();
    AddStores();
    EXPECT_EQ(MoneyManager::Instance->CurrentMoney(), 75);
    EXPECT_TRUE(PlayerUpgrades::Instance->HasUpgrade("speed_1"));
    // The speed bonus is 0.5 and the jump bonus 0.25, so a mix-up of the two totals on saving or
    // loading would show here.
    EXPECT_EQ(PlayerUpgrades::Instance->GetData().totalJumpBonus, 0.25f);
    EXPECT_TRUE(PermanentUnlocks::Instance->IsUnlocked("VaultDoor"));
    EXPECT_TRUE(TogglesManager::Instance()->GetToggle("door_seen"));
}

// Each file: one line or multi-line, with the record's keys in declaration order.
TEST_F(StoreFileTest, FilesHaveTheirFormAndKeyOrder) {
    AddStores();
    PlayerUpgrades::Instance->AddUpgrade("speed_1", 0.5f, 0);
    TogglesManager::Instance()->SetToggle("d", false);
    // No money was added, so this file was written by the store itself on finding none. The unlock
    // file below appears in the same way.
    EXPECT_EQ(ReadFile(MoneyManager::FileName), R"({"money":0})");
    EXPECT_EQ(ReadFile(PlayerUpgrades::FileName),
              R"({"purchasedIds":["speed_1"],"totalSpeedBonus":0.5,"totalJumpBonus":0.0})");
    EXPECT_EQ(ReadFile(PermanentUnlocks::FileName), R"({"unlockedTags":[]})");
    EXPECT_EQ(ReadFile(TogglesManager::FileName),
              "{\n    \"toggles\": [\n        {\n            \"id\": \"d\",\n            \"value\": false\n  "
              "      }\n    ]\n}");
    TogglesManager::Instance()->Clear();
    // Set again after a Clear so that the second Clear has a new file to delete.
    TogglesManager::Instance()->SetToggle("x", true);
    TogglesManager::Instance()->Clear();
    EXPECT_FALSE(ReadFile(TogglesManager::FileName));
}

// One unusable file: its text, the warning it must cause and what is on disk afterwards.
struct Unusable {
    const char* name;
    const char* file;
    const char* text;
    const char* emptyRecord; // what the store writes at once; nullptr: it writes nothing
    const char* warning;     // the start of the one warning line
    // True when the text is moved to a file with ".corrupt" added to the name; false for blank
    // text, where there is nothing worth keeping.
    bool keptAside;
};

class UnusableFileTest : public StoreFileTest, public ::testing::WithParamInterface<Unusable> {};

TEST_P(UnusableFileTest, StartsWithAnEmptyRecordAndKeepsTheTextAside) {
    const Unusable& c = GetParam();
    // The stores read their files as they are added, so the text must be in place first.
    WriteFile(c.file, c.text);
    AddStores();
    EXPECT_EQ(log.CountContaining(c.warning), 1);
    // A single warning in all: the three stores whose files are simply missing must start
    // silently.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
    EXPECT_EQ(MoneyManager::Instance->CurrentMoney(), 0);
    EXPECT_TRUE(PlayerUpgrades::Instance->GetData().purchasedIds.empty());
    EXPECT_TRUE(PermanentUnlocks::Instance->GetData().unlockedTags.empty());
    EXPECT_TRUE(TogglesManager::Instance()->GetToggles().empty());
    if (c.keptAside) {
        // The copy must match byte for byte, so a player's damaged record can still be recovered
        // by hand.
        EXPECT_EQ(ReadFile(std::string(c.file) + ".corrupt"), c.text);
    }
    if (c.emptyRecord) {
        EXPECT_EQ(ReadFile(c.file), c.emptyRecord);
    } else {
        // A store that writes nothing leaves no file once the text has been moved aside; without
        // the move the original would still be there. BrokenToggles is the row that comes here.
        EXPECT_EQ(ReadFile(c.file).has_value(), !c.keptAside);
    }
}

// The rows cover text cut off midway, blank text and valid JSON with a field of the wrong type.
// The toggle store differs from the others: it writes no empty record at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableFileTest,
    ::testing::Values(Unusable{"BrokenMoney", "money.json", R"({"money":)", R"({"money":0})",
                               "[MoneyManager] money.json is unreadable (", true},
                      Unusable{"EmptyUpgrades", "playerupgrades.json", "  \n",
                               R"({"purchasedIds":[],"totalSpeedBonus":0.0,"totalJumpBonus":0.0})",
                               "[PlayerUpgrades] playerupgrades.json holds no record; starting empty", false},
                      Unusable{"WrongTypeUnlocks", "permanentunlocks.json", R"({"unlockedTags":"VaultDoor"})",
                               R"({"unlockedTags":[]})",
                               "[PermanentUnlocks] permanentunlocks.json is unreadable (field "
                               "'unlockedTags': expected a list); kept as "
                               "permanentunlocks.json.corrupt, starting empty",
                               true},
                      Unusable{"BrokenToggles", "toggles.json",
                               "{\"toggles\": [{\"id\": \"a\", \"value\": tru", nullptr,
                               "[TogglesManager] toggles.json is unreadable", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Valid text that lacks a list is no fault: the list is empty, the fields that are present still
// load (1.5 here), and no warning is logged.
TEST_F(StoreFileTest, AListMissingFromTheTextCountsAsEmpty) {
    WriteFile(PlayerUpgrades::FileName, R"({"totalSpeedBonus":1.5})");
    WriteFile(TogglesManager::FileName, R"({"other": 1})");
    AddStores();
    EXPECT_TRUE(PlayerUpgrades::Instance->GetData().purchasedIds.empty());
    EXPECT_EQ(PlayerUpgrades::Instance->GetData().totalSpeedBonus, 1.5f);
    EXPECT_TRUE(TogglesManager::Instance()->GetToggles().empty());
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
}

TEST_F(StoreFileTest, AnInterruptedWriteLeavesTheOldFileAndTheStoreInMemoryGoesOn) {
    AddStores();
    MoneyManager::Instance->AddMoney(10);
    // Returning false stops the save just before the new file would replace the old one, as if the
    // program had died there.
    engine::DataFolder::SetBeforeRenameHookForTests([](const std::filesystem::path&) { return false; });
    MoneyManager::Instance->AddMoney(5);
    // The hook belongs to no single store or folder object, so it is taken out at once; left in
    // place it would stop later saves too.
    engine::DataFolder::SetBeforeRenameHookForTests({});
    EXPECT_EQ(ReadFile(MoneyManager::FileName), R"({"money":10})");
    // Disk and memory now differ: the file holds the last finished save, 10, while the store goes
    // on with 10 + 5 = 15.
    EXPECT_EQ(MoneyManager::Instance->CurrentMoney(), 15);
    EXPECT_EQ(log.CountContaining("[MoneyManager] Save failed: "), 1);
}

// A first start hands each store's empty record to the save writer: a write that fails there is told
// once per store when the writer reports, and the stores go on in memory.
TEST_F(StoreFileTest, AFirstStartWhoseRecordsCannotBeWrittenTellsEachStoreOnceAndGoesOn) {
    engine::DataFolder::SetBeforeRenameHookForTests([](const std::filesystem::path&) { return false; });
    AddStores();
    World().Saves().Flush();
    engine::DataFolder::SetBeforeRenameHookForTests({});
    for (const char* owner : {"MoneyManager", "PlayerUpgrades", "PermanentUnlocks"}) {
        EXPECT_EQ(log.CountContaining("[" + std::string(owner) + "] Save failed: "), 1) << owner;
    }
    EXPECT_FALSE(ReadFile(MoneyManager::FileName));
    MoneyManager::Instance->AddMoney(3);
    EXPECT_EQ(MoneyManager::Instance->CurrentMoney(), 3);
    EXPECT_EQ(ReadFile(MoneyManager::FileName), R"({"money":3})");
}

} // namespace
