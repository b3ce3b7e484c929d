#include "ClockFixture.h"

#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/enemies/DoorRepelModule.h"

#include <climits>
#include <filesystem>
#include <functional>
#include <limits>

namespace clock_tests {
namespace {

using game::DoorRepelModule;

class WorldSaveTest : public ClockTest {
protected:
    // Both exist before a test's body runs but reach a clock only through its setup, so a test
    // that needs other nights can build its own clock around them.
    game::PowerManager& power = world.CreateObject("Power").AddComponent<game::PowerManager>();
    engine::Transform& player = world.CreateObject("Player").GetTransform();

    WorldTimer& SavingClock() {
        return Clock([this](WorldTimer& c) {
            c.dayCycles = {Night("Night 1", 12, 0, 6, 0), Night("Night 2", 1, 0, 6, 0)};
            c.powerManager = &power;
            c.player = &player;
        });
    }
};

TEST_F(WorldSaveTest, SaveWritesEveryKeyInOrderAndReadsBackExactly) {
    // The order of these three calls sets the slots checked below: 0 is repelled, 1 switched off,
    // 2 destroyed.
    engine::GameObject& repelled = Enemy("Repelled", {1.1f, 0.08f, -4.5f});
    repelled.AddComponent<DoorRepelModule>().wasRepelledBeforeSave = true;
    engine::GameObject& away = Enemy("Away", {3, 0, 3});
    engine::GameObject& gone = Enemy("Gone", {7, 7, 7});
    WorldTimer& clock = SavingClock();
    Begin();
    power.power = 87.3f;
    // Numbers such as 0.1f and 1e-7f have no exact binary form, so they come back equal only if
    // the file holds enough digits.
    player.SetPosition({0.1f, 1e-7f, -123.456f});
    away.SetActive(false);
    // Destroyed after the clock has started, so its slot must remain in the list and be saved with
    // default values.
    world.Destroy(gone);
    // SetTime() saves by itself, so no minute has to pass before the file is read.
    clock.SetTime(3, 7, true);

    const std::string text = SaveText();
    // Each search begins where the last key was found, so a key written too early is missed and
    // fails the test. The quotes belong to the key and keep "x" from matching inside another name.
    std::size_t at = 0;
    for (const char* key : {"\"currentDay\"", "\"currentHour\"", "\"currentMinute\"", "\"isAM\"", "\"power\"",
                            "\"playerX\"", "\"playerY\"", "\"playerZ\"", "\"entities\"", "\"x\"", "\"y\"",
                            "\"z\"", "\"active\"", "\"wasRepelled\"", "\"claimedPickups\""}) {
        const std::size_t found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " missing or out of order in\n" << text;
        at = found;
    }
    EXPECT_NE(text.find("\n    \"currentDay\": 0,\n"), std::string::npos) << "multi-line form";

    const WorldTimer::SaveData saved = ReadSave();
    EXPECT_EQ(saved.currentHour, 3);
    EXPECT_EQ(saved.currentMinute, 7);
    EXPECT_TRUE(saved.isAM);
    EXPECT_EQ(saved.power, 87.3f);
    EXPECT_EQ(saved.playerX, 0.1f);
    EXPECT_EQ(saved.playerY, 1e-7f);
    EXPECT_EQ(saved.playerZ, -123.456f);
    ASSERT_EQ(saved.entities.size(), 3u);
    EXPECT_EQ(saved.entities[0].x, 1.1f);
    EXPECT_EQ(saved.entities[0].y, 0.08f);
    EXPECT_EQ(saved.entities[0].z, -4.5f);
    EXPECT_TRUE(saved.entities[0].active);
    EXPECT_TRUE(saved.entities[0].wasRepelled);
    EXPECT_FALSE(saved.entities[1].active);
    EXPECT_FALSE(saved.entities[1].wasRepelled);
    // Comparing the JSON of both records covers their saved fields at once, without an equality
    // operator on the type.
    const WorldTimer::EntitySaveData removed = saved.entities[2];
    EXPECT_EQ(engine::RecordToJson(removed, false),
              engine::RecordToJson(WorldTimer::EntitySaveData{}, false));
}

TEST_F(WorldSaveTest, ClockSavesCarryTheClaimsThatTheFileHolds) {
    SavingClock();
    Begin();
    // The first minute creates the file that the claims are then added to.
    Minutes(1);
    WorldTimer::SaveData withClaim = ReadSave();
    // The second id holds a space, a two-byte and a three-byte character, to show that reading and
    // writing it again leaves it unescaped.
    withClaim.claimedPickups = {"Battery_0", "caf\u00e9 \u2014 1"};
    WriteSave(withClaim); // a power pickup's claim between two clock saves
    // This save must read the file again before writing. A save built from what the clock knew a
    // minute ago would drop both ids.
    Minutes(1);
    EXPECT_EQ(ReadSave().claimedPickups, withClaim.claimedPickups);
    EXPECT_NE(SaveText().find("\"caf\u00e9 \u2014 1\""), std::string::npos) << "ids are raw UTF-8 in quotes";
    EXPECT_EQ(ReadSave().currentMinute, 2);
}

TEST_F(WorldSaveTest, LoadAppliesNightTimePowerAndPlayerUncheckedAndRefreshesTheTexts) {
    WorldTimer::SaveData save;
    save.currentDay = 1;
    save.currentHour = 4;
    save.currentMinute = 20;
    save.isAM = true;
    save.power = 250; // above the supply's maximum, applied as it is
    save.playerX = 1.5f;
    save.playerY = 2;
    save.playerZ = -3;
    WriteSave(save);
    WorldTimer& clock = SavingClock();
    // No minute passes after this call, so the labels checked below must have been refreshed by
    // the load and not by a tick.
    Begin();
    EXPECT_EQ(clock.CurrentDay(), 1);
    EXPECT_EQ(clock.clockText->text, "4:20");
    EXPECT_EQ(clock.dayTextUI->text, "Night 2");
    EXPECT_EQ(power.power, 250.0f);
    EXPECT_EQ(player.GetPosition(), engine::Vec3(1.5f, 2, -3));
}

// The clock reads the file with its scene; what changes it before the clock's start is what the start
// applies, as the file reads.
TEST_F(WorldSaveTest, TheStartAppliesTheFileAsItIsAtTheStart) {
    WorldTimer::SaveData early;
    early.currentHour = 1;
    early.isAM = true;
    early.power = 10;
    WriteSave(early);
    const struct {
        const char* between;
        std::function<void(WorldTimer&)> change;
        int hour, minute;
        float power; // the NaN has no JSON form: written, and so read back, as 0
    } cases[] = {
        {"nothing", [](WorldTimer&) {}, 1, 0, 10},
        {"a write through the folder",
         [this](WorldTimer&) {
             WorldTimer::SaveData later;
             later.currentHour = 4;
             later.currentMinute = 20;
             later.isAM = true;
             later.power = 30;
             WriteSave(later);
         },
         4, 20, 30},
        {"the clock's own save",
         [this](WorldTimer& clock) {
             power.power = std::numeric_limits<float>::quiet_NaN();
             clock.SetTime(2, 5, true);
         },
         2, 5, 0},
        {"a delete", [this](WorldTimer&) { ASSERT_TRUE(Data().Delete(WorldTimer::SaveFileName)); }, 12, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.between);
        WriteSave(early);
        power.power = 0;
        WorldTimer& clock = SavingClock();
        c.change(clock);
        Begin();
        EXPECT_EQ(clock.CurrentHour(), c.hour);
        EXPECT_EQ(clock.CurrentMinute(), c.minute);
        EXPECT_EQ(power.power, c.power);
        world.DestroyImmediate(clock.GetGameObject());
    }
}

// Three tracked enemies against saved lists of other lengths.
struct SlotCase {
    const char* name;
    const char* entities; // the saved list
    bool moved[3];        // enemy i went to (10 + i, 0, 0)
    bool active[3];       // enemy i is on afterwards
};

class SlotTest : public WorldSaveTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(SlotTest, LoadAppliesSavedEntriesSlotForSlot) {
    std::vector<engine::GameObject*> enemies;
    for (int i = 0; i < 3; ++i)
        enemies.push_back(&Enemy("Enemy " + std::to_string(i), {0, 5, 0}));
    // Joined as text because some cases need a null entry or a null list, which a vector of
    // records cannot hold.
    WriteSave(std::string(R"({"currentDay": 0, "currentHour": 12, "isAM": true, "entities": )") +
              GetParam().entities + "}");
    SavingClock();
    Begin();
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    for (int i = 0; i < 3; ++i) {
        // The saved entries leave out y, which then loads as 0, while an untouched enemy stays at
        // height 5. So the two outcomes differ in more than x.
        const engine::Vec3 expected =
            GetParam().moved[i] ? engine::Vec3(10 + i, 0, 0) : engine::Vec3(0, 5, 0);
        EXPECT_EQ(enemies[i]->GetTransform().GetPosition(), expected) << "enemy " << i;
        EXPECT_EQ(enemies[i]->IsActiveSelf(), GetParam().active[i]) << "enemy " << i;
    }
}

// With more entries than enemies, the ones for 13 and 14 have no slot and are dropped. The
// repelled entry switches enemy 0 off but leaves it at (0, 5, 0). A null entry still takes up its
// slot: the entry with x 11 after it goes to enemy 1, not to enemy 0.
INSTANTIATE_TEST_SUITE_P(
    Slots, SlotTest,
    ::testing::Values(
        SlotCase{"MoreSavedThanTracked",
                 R"([{"x": 10, "active": true}, {"x": 11, "active": false}, {"x": 12, "active": true},
                     {"x": 13, "active": false}, {"x": 14, "active": false}])",
                 {true, true, true},
                 {true, false, true}},
        SlotCase{"FewerSavedLeavesTheRestUntouched",
                 R"([{"x": 10, "active": false}, {"x": 11, "active": true}])",
                 {true, true, false},
                 {false, true, true}},
        SlotCase{"RepelledKeepsItsPlaceButTakesItsState",
                 R"([{"x": 10, "active": false, "wasRepelled": true}, {"x": 11, "active": true}])",
                 {false, true, false},
                 {false, true, true}},
        SlotCase{"NullElementIsSkipped",
                 R"([null, {"x": 11, "active": false}])",
                 {false, true, false},
                 {true, false, true}},
        SlotCase{"NullListIsEmpty", "null", {false, false, false}, {true, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldSaveTest, RemovedEnemyIsSavedAsDefaultsAndItsSlotSwitchedOffOnLoad) {
    engine::GameObject& first = Enemy("First", {1, 0, 0});
    engine::GameObject& second = Enemy("Second", {2, 0, 0});
    WorldTimer& clock = SavingClock();
    Begin();
    world.Destroy(second);
    Minutes(1);
    // The destroyed enemy still has an entry. Leaving it out would move later enemies to a wrong
    // slot.
    ASSERT_EQ(ReadSave().entities.size(), 2u);

    // The same enemies in a new scene: a fresh second enemy and a fresh clock.
    world.Destroy(clock.GetGameObject());
    world.Destroy(first);
    engine::GameObject& a = Enemy("First", {5, 0, 0});
    engine::GameObject& b = Enemy("Second", {2, 0, 0});
    // The old clock had to go first: a second clock beside a living one removes its own object.
    SavingClock();
    world.Step(Frame);
    EXPECT_TRUE(a.IsActiveSelf());
    EXPECT_EQ(a.GetTransform().GetPosition(), engine::Vec3(1, 0, 0));
    EXPECT_FALSE(b.IsActiveSelf());
    // The saved defaults are inactive and all zeros, and loading applies them like any other
    // entry. So the fresh enemy is moved to the origin and switched off.
    EXPECT_EQ(b.GetTransform().GetPosition(), engine::Vec3(0, 0, 0));
}

// Files that hold no clock save.
struct BadFileCase {
    const char* name;
    const char* text;
    bool keptAside; // unusable: moved to "worldsave.json.corrupt" with a warning
    // True when loading gets as far as applying the stored unlock state again.
    bool refreshesButtons;
};

class BadFileTest : public WorldSaveTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFileTest, AppliesNothingAndKeepsTheSceneState) {
    engine::GameObject& enemy = Enemy("Enemy", {4, 0, 4});
    auto& lockedButton = world.CreateObject("Night 4 Button").AddComponent<engine::Button>();
    player.SetPosition({9, 0, 9});
    power.power = 64;
    WorldTimer& clock = Clock([&](WorldTimer& c) {
        c.dayCycles = {Night("Night 1", 12, 0, 6, 0)};
        c.powerManager = &power;
        c.player = &player;
        c.nightButtonGroups = {{3, {&lockedButton}}};
    });
    Begin();
    clock.SetTime(2, 10, true);
    lockedButton.interactable = true;
    WriteSave(GetParam().text);
    log.Clear();

    clock.LoadGame();
    const int aside = GetParam().keptAside ? 1 : 0;
    EXPECT_EQ(log.CountContaining("[WorldTimer] worldsave.json is unreadable ("), aside);
    EXPECT_EQ(log.CountContaining("; kept as worldsave.json.corrupt, starting empty"), aside);
    EXPECT_EQ(log.CountContaining("[WorldTimer] Load failed: "), aside);
    EXPECT_EQ(log.Lines().size(), static_cast<std::size_t>(2 * aside));
    EXPECT_EQ(Data().Read("worldsave.json.corrupt").value_or("(none)"),
              GetParam().keptAside ? GetParam().text : "(none)");
    EXPECT_EQ(HasSaveFile(), !GetParam().keptAside);
    EXPECT_EQ(lockedButton.interactable, !GetParam().refreshesButtons);
    EXPECT_EQ(clock.CurrentHour(), 2);
    EXPECT_EQ(clock.CurrentMinute(), 10);
    EXPECT_EQ(power.power, 64.0f);
    EXPECT_EQ(player.GetPosition(), engine::Vec3(9, 0, 9));
    EXPECT_EQ(enemy.GetTransform().GetPosition(), engine::Vec3(4, 0, 4));
}

// An empty or blank file counts as no save and stays where it is. JSON of the wrong shape is
// treated like text that is no JSON at all, and 1e20 is a valid number that fits no int. In
// "WrongType" the hour 5 is readable but must not be applied, so the clock stays at 2:10. A file
// with claims alone is usable and stays, but gives the clock nothing to load.
INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    ::testing::Values(BadFileCase{"Empty", "", false, false},
                      BadFileCase{"Whitespace", " \n\t", false, false},
                      BadFileCase{"NotJson", "worldsave", true, true},
                      BadFileCase{"NotAnObject", "[1, 2]", true, true},
                      BadFileCase{"WrongType", R"({"currentDay": "two", "currentHour": 5})", true, true},
                      BadFileCase{"IntOutOfRange", R"({"currentDay": 1e20})", true, true},
                      BadFileCase{"ClaimsOnly", R"({"claimedPickups": ["Battery_1"]})", false, true},
                      BadFileCase{"ClaimsOfTheWrongType", R"({"claimedPickups": "Battery_1"})", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldSaveTest, ClaimsOnlyFileIsNotAClockSaveAndTheNextSaveKeepsTheClaims) {
    power.power = 40;
    player.SetPosition({2, 0, 2});
    WriteSave(R"({"claimedPickups": ["Battery_1"]})");
    WorldTimer& clock = SavingClock();
    Begin();
    EXPECT_EQ(clock.clockText->text, "12:00");
    // The keys missing from the file must not be applied as defaults, so the power and position
    // set in the scene remain.
    EXPECT_EQ(power.power, 40.0f);
    EXPECT_EQ(player.GetPosition(), engine::Vec3(2, 0, 2));
    Minutes(1);
    const WorldTimer::SaveData saved = ReadSave();
    EXPECT_EQ(saved.currentHour, 12);
    EXPECT_EQ(saved.currentMinute, 1);
    EXPECT_EQ(saved.power, 40.0f);
    EXPECT_EQ(saved.claimedPickups, std::vector<std::string>{"Battery_1"});
    // After this save the file is a full clock record and no longer holds claims alone.
    EXPECT_NE(SaveText().find("\"playerZ\""), std::string::npos);
}

TEST_F(WorldSaveTest, BrokenFileIsKeptAsideAndTheNextSaveWritesAFreshOne) {
    const std::string broken = "{\"currentDay\": 2, \"claimedPickups\": [\"Battery_1\"\n\xff\x01";
    ASSERT_TRUE(Data().Write("worldsave.json.corrupt", "an older one"));
    WriteSave(broken);
    SavingClock();
    Begin();
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.CountContaining("[WorldTimer] worldsave.json is unreadable ("), 1);
    EXPECT_EQ(log.CountContaining("; kept as worldsave.json.corrupt2, starting empty"), 1);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
    EXPECT_EQ(log.CountContaining("[WorldTimer] Load failed: "), 1) << "the error line, with the message";
    EXPECT_EQ(Data().Read("worldsave.json.corrupt2"), broken) << "byte for byte";
    EXPECT_EQ(Data().Read("worldsave.json.corrupt"), "an older one");

    Minutes(1);
    const WorldTimer::SaveData saved = ReadSave();
    EXPECT_EQ(saved.currentDay, 0) << "started from an empty record";
    EXPECT_EQ(saved.currentMinute, 1);
    EXPECT_TRUE(saved.claimedPickups.empty());
    EXPECT_EQ(Data().Read("worldsave.json.corrupt2"), broken);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1) << "the fresh file is read without a word";
}

TEST_F(WorldSaveTest, FileBrokenDuringPlayIsKeptAsideByTheNextSave) {
    SavingClock();
    Begin();
    // Written while the clock runs, and nothing loads it. It is the next save, reading the file
    // for its claims, that finds it broken.
    WriteSave("{\"currentDay\": ");
    Minutes(1);
    EXPECT_EQ(Data().Read("worldsave.json.corrupt"), "{\"currentDay\": ");
    EXPECT_EQ(log.CountContaining("[WorldTimer] worldsave.json is unreadable ("), 1);
    EXPECT_EQ(ReadSave().currentMinute, 1);
}

TEST_F(WorldSaveTest, MissingFileIsNotCorrupt) {
    SavingClock();
    Begin();
    Minutes(2);
    EXPECT_EQ(ReadSave().currentMinute, 2);
    // The first save finds no file to take claims from. That is the normal case, so it must leave
    // no kept file in the data folder and log no warning.
    for (const auto& entry : std::filesystem::directory_iterator(Data().Root()))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos) << entry.path();
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
}

TEST_F(WorldSaveTest, FileThatCannotBeReadIsKeptAside) {
    // A regular file whose read fails with an I/O error.
    std::error_code error;
    std::filesystem::create_directories(Data().Root(), error);
    // On Linux, reading this file from its beginning fails because no memory is mapped at address
    // 0, yet the link counts as an existing file.
    std::filesystem::create_symlink("/proc/self/mem", Data().PathOf(WorldTimer::SaveFileName), error);
    // Skips when the link could not be made, leads to no file or can be read after all, since the
    // case then cannot arise.
    if (error || !HasSaveFile() || Data().Read(WorldTimer::SaveFileName))
        GTEST_SKIP() << "no unreadable regular file on this system";
    SavingClock();
    Begin();
    EXPECT_EQ(log.CountContaining("; kept as worldsave.json.corrupt, starting empty"), 1);
    // The link itself was renamed; its target was neither copied nor opened for writing.
    EXPECT_TRUE(std::filesystem::is_symlink(Data().PathOf("worldsave.json.corrupt")));
    Minutes(1);
    EXPECT_EQ(ReadSave().currentMinute, 1);
}

TEST_F(WorldSaveTest, ExtremeLoadedValuesRunWithoutOverflow) {
    WriteSave(R"({"currentDay": 2147483647, "currentHour": 2147483647, "currentMinute": 2147483647,
                  "isAM": false})");
    WorldTimer& clock = SavingClock();
    Begin();
    // The label shows the index plus one. 2147483647 + 1 does not fit a 32-bit int, so the sum
    // needs a wider type.
    EXPECT_EQ(clock.dayTextUI->text, "Night 2147483648");
    EXPECT_EQ(clock.clockText->text, "2147483647:2147483647");
    Minutes(1);
    // One tick from the highest minute and hour rolls both over to 1:00 without counting past the
    // limit.
    EXPECT_EQ(clock.clockText->text, "1:00");
    EXPECT_EQ(ReadSave().currentDay, INT_MAX);

    WriteSave(R"({"currentDay": -2147483648, "currentHour": -2147483648, "currentMinute": -2147483648})");
    clock.LoadGame();
    // Sends the lowest values through SetTime() as well, so that setting, showing and saving them
    // are covered along with loading.
    clock.SetTime(clock.CurrentHour(), clock.CurrentMinute(), clock.CurrentIsAM());
    EXPECT_EQ(clock.clockText->text, "-2147483648:-2147483648");
}

TEST_F(WorldSaveTest, SaveFailureIsLoggedAndPlayGoesOn) {
    std::filesystem::create_directories(Data().Root() / WorldTimer::SaveFileName);
    WorldTimer& clock = SavingClock();
    Begin();
    // Each minute's save waited for, so that the second is not folded into the first while queued; the
    // disk's answers come back from the writer's thread.
    for (int minute = 0; minute < 2; ++minute) {
        Minutes(1);
        world.Saves().Flush();
    }
    EXPECT_EQ(log.CountContaining("[WorldTimer] Save failed: "), 2);
    EXPECT_EQ(clock.clockText->text, "12:02");
}

TEST_F(ClockTest, ContinueLoadsTheGameSceneOnlyWhenASaveExists) {
    world.Scenes().RegisterSceneText("Office", R"({"objects": []})");
    // Gives the test a scene to stay in, so both outcomes can be told from the active scene's
    // name.
    world.Scenes().RegisterSceneText("Here", R"({"objects": []})");
    ASSERT_TRUE(world.Scenes().LoadNow("Here"));
    WorldTimer& clock = Clock();
    EXPECT_FALSE(clock.HasSave());
    clock.ContinueGame();
    // Gives a requested load the chance to happen. Checked without this step, a wrongly requested
    // load might go unnoticed.
    world.Step(Frame);
    EXPECT_EQ(world.Scenes().GetActiveSceneName(), "Here");

    clock.SaveGame();
    EXPECT_TRUE(clock.HasSave());
    clock.ContinueGame();
    world.Step(Frame);
    EXPECT_EQ(world.Scenes().GetActiveSceneName(), "Office");
    // Continuing reads the save but must not use it up.
    EXPECT_TRUE(HasSaveFile());
}

TEST_F(WorldSaveTest, NewGameDeletesTheSave) {
    WorldTimer& clock = SavingClock();
    // Saves without a Begin() before it, so there is a file for NewGame() to delete.
    clock.SaveGame();
    ASSERT_TRUE(HasSaveFile());
    clock.NewGame();
    EXPECT_FALSE(HasSaveFile());
    clock.DeleteSave(); // nothing to delete
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

} // namespace
} // namespace clock_tests
