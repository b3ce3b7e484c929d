// The game end to end on its real scene files: the demo night, deaths, the chapter choice, the shop and
// the settings across a restart, and the data wipe.
#include "GameRun.h"

#include "engine/core/Transform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/defences/PowerManager.h"
#include "game/progression/MoneyManager.h"
#include "game/progression/PlayerUpgrades.h"

namespace e2e {
namespace {

using game::WorldTimer;

// Plays the demo input through the first night, comparing the world save with the live objects at
// five minute changes, then restarts to see that the night reached is kept.
TEST_F(GameRun, TheDemoScriptSurvivesTheFirstNightAndTheSaveFollowsEveryMinute) {
    UseScript("demo/first-night.input");
    Load("Startup");
    Play(1);
    ASSERT_EQ(ActiveScene(), "Office");

    // Each minute's tick rewrites the world save with the night, the time, the power and the player.
    for (int minute = 0; minute < 5; ++minute) {
        // Stepping one frame at a time stops the loop on the frame that changed the minute, so the
        // file is compared with the live state before another frame can move the player or the
        // clock.
        const int before = WorldTimer::Instance->CurrentMinute();
        while (WorldTimer::Instance->CurrentMinute() == before)
            Play(Step);
        const WorldTimer& timer = *WorldTimer::Instance;
        const nlohmann::json save = ReadDataFile(WorldTimer::SaveFileName);
        ASSERT_TRUE(save.is_object());
        EXPECT_EQ(save["currentDay"], 0);
        EXPECT_EQ(save["currentHour"], timer.CurrentHour());
        EXPECT_EQ(save["currentMinute"], timer.CurrentMinute());
        EXPECT_EQ(save["isAM"], true);
        EXPECT_NEAR(save["power"].get<float>(), game::PowerManager::Instance->power, 0.2f);
        const engine::Vec3 player = Object("Player").GetTransform().GetPosition();
        EXPECT_FLOAT_EQ(save["playerX"].get<float>(), player.x);
        EXPECT_FLOAT_EQ(save["playerZ"].get<float>(), player.z);
        EXPECT_FALSE(save["entities"].empty());
    }

    // Play takes a duration, so the time already spent is subtracted: if the five minutes took 20
    // s, this plays 350 s more and ends at 370 s.
    Play(370 - world->Time().realtimeSinceStartup);
    EXPECT_EQ(Deaths(), 0);
    EXPECT_EQ(ActiveScene(), "Office");
    // 6 AM ended the first night, recorded it as unlocked and moved on to the next.
    EXPECT_EQ(WorldTimer::Instance->CurrentDay(), 1);
    EXPECT_EQ(world->Prefs().GetInt(WorldTimer::NightUnlockedKey(0)), 1);
    EXPECT_EQ(ReadDataFile(WorldTimer::SaveFileName)["currentDay"], 1);
    EXPECT_GT(game::PowerManager::Instance->power, 0);

    // A second program continues from the save.
    RestartProgram();
    // The restart also cleared the input script, so this frame runs without the demo's input.
    Load("Office");
    Play(Step);
    EXPECT_EQ(WorldTimer::Instance->CurrentDay(), 1);
}

TEST_F(GameRun, TheJumpscareRewindsToTheHoursStartAndReloadsThereWithThePlayerWhereTheyDied) {
    Load("Office"); // no input: the door stays open and the enemy comes in
    while (Deaths() == 0 && world->Time().realtimeSinceStartup < 60)
        Play(Step);
    ASSERT_EQ(log.CountContaining(" \u2014 saving reset to 12:00"), 1);
    const engine::Vec3 diedAt = Object("Player").GetTransform().GetPosition();
    const nlohmann::json save = ReadDataFile(WorldTimer::SaveFileName);
    EXPECT_EQ(save["currentHour"], 12);
    EXPECT_EQ(save["currentMinute"], 0);
    const engine::GameObject* stalkerBefore = &Object("Stalker");

    Play(8.5);
    EXPECT_EQ(ActiveScene(), "Office");
    EXPECT_NE(&Object("Stalker"), stalkerBefore); // a new copy of the scene
    EXPECT_EQ(WorldTimer::Instance->CurrentHour(), 12);
    EXPECT_LE(WorldTimer::Instance->CurrentMinute(), 1);
    const engine::Vec3 now = Object("Player").GetTransform().GetPosition();
    EXPECT_NEAR(now.x, diedAt.x, 0.05f);
    EXPECT_NEAR(now.z, diedAt.z, 0.05f);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

// The counterpart of the previous test: here the place of death lies beside the enemy's post, so
// returning the player there would bring a second death at once.
TEST_F(GameRun, AJumpscareAtTheEnemysPostReloadsThePlayerAtTheStartNotInTheEnemysReach) {
    Load("Office");
    Play(1);
    // Both positions are read before the player is moved; start is where the reload must put the
    // player back.
    const engine::Vec3 start = Object("Player").GetTransform().GetPosition();
    const engine::Vec3 post = Object("Stalker").GetTransform().GetPosition();
    // About 0.54 m from the post on the ground plane (0.5 along x, 0.2 along z), near enough for
    // the enemy to kill within the next second.
    Object("Player").GetTransform().SetPosition(post + engine::Vec3{0.5f, 0.08f, 0.2f});
    Play(1);
    ASSERT_EQ(Deaths(), 1);
    Play(8.5); // the reload; the enemy is back at its post
    EXPECT_EQ(ActiveScene(), "Office");
    // Still one death after the reload; a player put back beside the post would have raised the
    // count to 2.
    EXPECT_EQ(Deaths(), 1);
    const engine::Vec3 now = Object("Player").GetTransform().GetPosition();
    EXPECT_NEAR(now.x, start.x, 0.05f);
    EXPECT_NEAR(now.z, start.z, 0.05f);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(GameRun, AKillVolumeClearsThePreferencesAndLoadsTheOfficeAgain) {
    Load("Office");
    Play(1);
    // Written by hand so that both keys surely exist before the death, and their absence later
    // shows that the preferences were cleared.
    world->Prefs().SetInt("Save_Hour", 5);
    world->Prefs().SetInt("Save_AM", 1);
    const engine::GameObject* pitBefore = &Object("PitVolume");
    const engine::Vec3 start = Object("Player").GetTransform().GetPosition();
    Object("Player").GetTransform().SetPosition(Object("PitVolume").GetTransform().GetPosition());
    Play(2);
    EXPECT_EQ(log.Count("Player entered trigger!"), 1);
    EXPECT_TRUE(world->Prefs().HasKey("Save_Hour")); // not before the 8 s sequence ends
    // Together with the 2 s above this makes 9 s, enough for the 8 s sequence and the reload after
    // it.
    Play(7);
    EXPECT_FALSE(world->Prefs().HasKey("Save_Hour"));
    EXPECT_FALSE(world->Prefs().HasKey("Save_AM"));
    EXPECT_EQ(ActiveScene(), "Office");
    EXPECT_NE(&Object("PitVolume"), pitBefore);
    EXPECT_TRUE(std::filesystem::exists(data / WorldTimer::SaveFileName)); // the world save survives
    // The player is back at the night's starting place, not inside the volume: no second death.
    const engine::Vec3 now = Object("Player").GetTransform().GetPosition();
    EXPECT_NEAR(now.x, start.x, 0.05f);
    EXPECT_NEAR(now.z, start.z, 0.05f);
    // Longer than a whole death sequence, so a player who came back inside the volume would have
    // logged a second entry by now.
    Play(12);
    EXPECT_EQ(log.Count("Player entered trigger!"), 1);
}

// Leaves the scene in the middle of a death, so the clearing that ends the sequence has not
// happened, and checks that coming back still gives the starting place.
TEST_F(GameRun, LeavingTheBasementDuringAPitDeathDoesNotLeaveThePlayerInThePit) {
    Load("Basement");
    Play(2);
    const engine::Vec3 start = Object("Player").GetTransform().GetPosition();
    Object("Player").GetTransform().SetPosition(Object("Pit").GetTransform().GetPosition());
    Play(3); // dead, and the older clock ticks meanwhile
    EXPECT_EQ(log.Count("Player entered trigger!"), 1);
    Load("NewMainMenu"); // before the death's ending clears the store
    Load("Basement");
    Play(3);
    // The log outlives scene loads, so a count of 1 means the second visit added no entry.
    EXPECT_EQ(log.Count("Player entered trigger!"), 1);
    const engine::Vec3 now = Object("Player").GetTransform().GetPosition();
    EXPECT_NEAR(now.x, start.x, 0.05f);
    EXPECT_NEAR(now.z, start.z, 0.05f);
}

TEST_F(GameRun, TheChapterButtonLeadsToTheBasementOnceTheOlderClockHasSavedEightAM) {
    Load("NewMainMenu");
    Play(Step);
    EXPECT_EQ(Object("Canvas/Continue/Label").GetComponent<engine::Text>()->text, "Part 1 : The Office");

    Load("Basement");
    // The cellar's enemies kill: the player outlasts this night with them kept off.
    for (int second = 0; second < 485; ++second) {
        for (const char* enemy : {"Stalker", "Weeper", "Cameraman", "Chaser"})
            if (engine::GameObject* object = world->Find(enemy)) object->SetActive(false);
        Play(1);
    }
    EXPECT_EQ(world->Prefs().GetInt("Save_Hour"), 8);
    EXPECT_EQ(world->Prefs().GetInt("Save_AM"), 1);

    RestartProgram();
    Load("NewMainMenu");
    Play(Step);
    EXPECT_EQ(Object("Canvas/Continue/Label").GetComponent<engine::Text>()->text, "Part 2 : The Basement");
    Press("Canvas/Continue");
    Play(Step);
    EXPECT_EQ(ActiveScene(), "Basement");
}

// Buys an upgrade and moves a slider, then checks both in a second program on the same data
// folder.
TEST_F(GameRun, AShopPurchaseAndASettingsChangeSurviveARestart) {
    Load("Shop");
    Play(Step);
    // Makes the purchase affordable whatever the opening balance: from 0, before is 100 and after
    // is 50.
    game::MoneyManager::Instance->AddMoney(100);
    const int before = game::MoneyManager::Instance->CurrentMoney();
    Press("Canvas/BuySpeed1");
    Play(Step);
    const int after = game::MoneyManager::Instance->CurrentMoney();
    EXPECT_EQ(after, before - 50);
    EXPECT_TRUE(game::PlayerUpgrades::Instance->HasUpgrade("speed_1"));

    Load("Office");
    Play(Step);
    Press("Settings/Settings Button");
    Play(Step);
    Object("Settings/Panel/Sensitivity").GetComponent<engine::Slider>()->SetValue(0.5f);
    Play(Step);

    RestartProgram();
    Load("Office");
    Play(Step);
    // Instance is looked up again because the restart destroyed the earlier world and its objects.
    EXPECT_EQ(game::MoneyManager::Instance->CurrentMoney(), after);
    EXPECT_TRUE(game::PlayerUpgrades::Instance->HasUpgrade("speed_1"));
    // The file is checked before the panel is opened, so opening it cannot be what wrote the
    // value; the slider must then show the same 0.5.
    EXPECT_FLOAT_EQ(ReadDataFile("settings.json")["sensitivity"].get<float>(), 0.5f);
    Press("Settings/Settings Button");
    Play(Step);
    EXPECT_FLOAT_EQ(Object("Settings/Panel/Sensitivity").GetComponent<engine::Slider>()->value, 0.5f);
}

TEST_F(GameRun, TheDataWipeRemovesTheWorldSaveAndThePreferencesButKeepsTheStores) {
    Load("Office");
    Play(3);
    world->Saves().Flush(); // the save is written beside the frame
    ASSERT_TRUE(std::filesystem::exists(data / WorldTimer::SaveFileName));
    ASSERT_TRUE(world->Prefs().HasKey(WorldTimer::NightUnlockedKey(0)));
    game::MoneyManager::Instance->AddMoney(7);

    Load("Basement");
    Play(Step);
    Press("Phone UI/Wipe Save");
    Play(3 * Step);
    EXPECT_EQ(log.Count("All data cleared"), 1);
    EXPECT_FALSE(std::filesystem::exists(data / WorldTimer::SaveFileName));
    EXPECT_FALSE(world->Prefs().HasKey(WorldTimer::NightUnlockedKey(0)));
    EXPECT_EQ(ActiveScene(), "Basement");
    EXPECT_EQ(ReadDataFile("money.json")["money"], 7);
}

} // namespace
} // namespace e2e
