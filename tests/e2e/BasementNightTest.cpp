// The basement night on its real scene file: a closed cellar, the flash against the Stalker and the
// Weeper, the Cameraman's buttons, the Chaser that ends the night, and the clock's switched-on enemies.
#include "NightScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/clocks/GrellTimer.h"
#include "game/defences/CameraFlash.h"
#include "game/enemies/Cameraman.h"
#include "game/enemies/FlashAggroEnemy.h"
#include "game/enemies/FlashSensitiveEnemy.h"
#include "game/enemies/KillNonTrigger.h"
#include "game/progression/MoneyManager.h"
#include "game/progression/PlayerUpgrades.h"

namespace e2e {
namespace {

using engine::Vec3;
using State = game::Cameraman::State;

float Distance(Vec3 a, Vec3 b) {
    const Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

class BasementNight : public NightScene {
protected:
    void SetUp() override {
        Load("Basement");
        Play(Step);
    }
    Vec3 PositionOf(const std::string& path) { return Object(path).GetTransform().GetPosition(); }
    game::GrellTimer& Clock() { return *world->FindObjectOfType<game::GrellTimer>(); }
    // Waits for the flash to be ready, then flashes straight at the enemy with F.
    void FlashAt(engine::GameObject& enemy) {
        game::CameraFlash& flash = *Object("Flash").GetComponent<game::CameraFlash>();
        while (!flash.CanFlash())
            Play(Step);
        Aim(enemy.GetTransform().GetPosition() + Vec3{0, 1, 0});
        TapKey(engine::Key::F);
    }
};

TEST_F(BasementNight, WalkingInAnyDirectionNeverLeavesTheCellar) {
    WalkEveryWay({{-20, -0.5f, -20}, {20, 3.2f, 20}},
                 {"Stalker", "Weeper", "Chaser", "Cameraman", "Siren", "Pit", "Shaft"}, 10);
}

TEST_F(BasementNight, ThreeFlashesSendTheStalkerToItsHoldingPoint) {
    SwitchOff({"Weeper", "Chaser"});
    engine::GameObject& stalker = Object("Stalker");
    auto& enemy = *stalker.GetComponent<game::FlashSensitiveEnemy>();
    stalker.GetComponent<engine::NavMeshAgent>()->speed = 1.5f; // time to aim between its jumps
    for (int flash = 1; flash <= 3; ++flash) {
        while (Distance(PositionOf("Stalker"), Body().GetPosition()) > 7 &&
               world->Time().realtimeSinceStartup < 60)
            Play(Step);
        FlashAt(stalker);
        if (flash < 3) {
            EXPECT_EQ(enemy.FlashCount(), flash);
        }
    }
    EXPECT_TRUE(enemy.IsDisabled());
    EXPECT_LT(Distance(PositionOf("Stalker"), PositionOf("Points/Holding")), 1);
    EXPECT_EQ(Deaths(), 0);
}

TEST_F(BasementNight, AFlashEnragesTheWeeper) {
    SwitchOff({"Stalker", "Chaser"});
    auto& weeper = *Object("Weeper").GetComponent<game::FlashAggroEnemy>();
    Body().SetPosition(PositionOf("Weeper") + Vec3{0, 0, 6});
    Play(Step);
    ASSERT_FALSE(weeper.IsAggro());
    FlashAt(Object("Weeper"));
    EXPECT_TRUE(weeper.IsAggro());
}

TEST_F(BasementNight, TheCameramanAnswersItsButtonsAndFacesThePlayerWhenAngry) {
    SwitchOff({"Stalker", "Weeper", "Chaser"});
    Clock().SetTime(3, 0, true); // the hour it comes
    Play(Step);
    auto& cameraman = *Object("Cameraman").GetComponent<game::Cameraman>();
    const int slot = cameraman.CurrentSpawnIndex();
    ASSERT_GE(slot, 0);
    Press("ResetPanel/Button" + std::to_string(slot));
    Play(Step);
    EXPECT_EQ(cameraman.GetState(), State::Resetting);
    EXPECT_LT(Distance(PositionOf("Cameraman"), PositionOf("Points/CameramanReset")), 1);

    Play(20.5);
    ASSERT_EQ(cameraman.GetState(), State::Idle);
    Press("ResetPanel/Button" + std::to_string((cameraman.CurrentSpawnIndex() + 1) % 3));
    Play(Step);
    EXPECT_EQ(cameraman.GetState(), State::Aggro);
    // Its marker turns to the player's camera.
    Play(0.5);
    const engine::Transform& marker = Object("Cameraman/Marker").GetTransform();
    Vec3 away = marker.GetPosition() - Object("Player/CameraRoot/Camera").GetTransform().GetPosition();
    away.y = 0;
    const Vec3 facing = marker.Forward();
    EXPECT_GT((facing.x * away.x + facing.z * away.z) / std::sqrt(away.x * away.x + away.z * away.z), 0.99f);
}

TEST_F(BasementNight, TheChaserReachesAPlayerWhoStandsStillAndTheNightIsLost) {
    SwitchOff({"Stalker", "Weeper"});
    auto& death = *Object("Chaser").GetComponent<game::KillNonTrigger>();
    while (!death.HasDied() && world->Time().realtimeSinceStartup < 40)
        Play(Step);
    ASSERT_TRUE(death.HasDied()) << "the Chaser never got the player";
    EXPECT_EQ(Deaths(), 1);
    Play(8.5);
    EXPECT_EQ(ActiveScene(), "Office");
    EXPECT_FALSE(world->Prefs().HasKey(game::GrellTimer::HOUR_KEY)) << "the lost night was kept";
}

TEST_F(BasementNight, LeftDuringAKillTheCellarComesBackWithItsEnemiesAtTheirPosts) {
    SwitchOff({"Stalker", "Weeper"});
    const Vec3 post = PositionOf("Chaser");
    auto& death = *Object("Chaser").GetComponent<game::KillNonTrigger>();
    while (!death.HasDied() && world->Time().realtimeSinceStartup < 40)
        Play(Step);
    ASSERT_TRUE(death.HasDied());
    Play(2.5);           // the older clock saves meanwhile, the Chaser at the player's side
    Load("NewMainMenu"); // before the death's ending clears the store
    Load("Basement");
    Play(Step);
    EXPECT_LT(Distance(PositionOf("Chaser"), post), 0.5f);
    Play(3);
    EXPECT_EQ(Deaths(), 1) << "killed again on coming back";
}

TEST_F(BasementNight, TheClockSwitchesOnTheSirenAtOneAndTheCameramanAtThree) {
    SwitchOff({"Stalker", "Weeper", "Chaser"});
    EXPECT_EQ(world->Find("Siren"), nullptr);
    EXPECT_EQ(world->Find("Cameraman"), nullptr);
    Clock().SetTime(12, 59, true);
    Play(1.2);
    EXPECT_NE(world->Find("Siren"), nullptr);
    EXPECT_EQ(world->Find("Cameraman"), nullptr);
    Clock().SetTime(2, 59, true);
    Play(1.2);
    EXPECT_NE(world->Find("Cameraman"), nullptr);
}

TEST_F(BasementNight, SkippingTheCallMovesTheClockToHalfPastTwelveAndSilencesThePhone) {
    SwitchOff({"Stalker", "Weeper", "Chaser"});
    Play(2);
    Press("Phone UI/Skip");
    Play(Step);
    EXPECT_EQ(Clock().CurrentHour(), 12);
    EXPECT_EQ(Clock().CurrentMinute(), 30);
    EXPECT_FALSE(Object("Phone").GetComponent<engine::AudioSource>()->IsPlaying());
    EXPECT_EQ(world->Find("Phone UI/Skip"), nullptr);
}

TEST_F(BasementNight, UpgradesBoughtInTheShopReachThePlayerHere) {
    Load("Shop");
    Play(Step);
    game::MoneyManager::Instance->AddMoney(100);
    Press("Canvas/BuySpeed1");
    Play(Step);
    ASSERT_TRUE(game::PlayerUpgrades::Instance->HasUpgrade("speed_1"));
    RestartProgram();
    Load("Basement");
    Play(Step);
    EXPECT_GT(Controller().upgradeSpeedBonus, 0);
}

} // namespace
} // namespace e2e
