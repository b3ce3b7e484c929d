// The office night on its real scene file, played as a person would: closed rooms, the gun and the flash
// on their controls, the reach of the desk's buttons, the ambusher's way in, the night's texts and money.
#include "NightScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/defences/CameraFlash.h"
#include "game/defences/DoorController.h"
#include "game/defences/EntityDoorCollision.h"
#include "game/defences/GunManager.h"
#include "game/progression/MoneyManager.h"

namespace e2e {
namespace {

using engine::Vec3;
using game::WorldTimer;

class OfficeNight : public NightScene {
protected:
    void SetUp() override {
        Load("Office");
        Play(Step);
    }
    engine::Button& ButtonAt(const std::string& path) { return *Object(path).GetComponent<engine::Button>(); }
};

TEST_F(OfficeNight, WalkingInAnyDirectionNeverLeavesTheOfficeAndItsHall) {
    WalkEveryWay({{-14, -0.5f, -7}, {14, 3, 19}}, {"Stalker", "Lurker", "PitVolume"}, 12);
}

TEST_F(OfficeNight, TheGunAimedAtTheDoorEnemySwitchesItOff) {
    engine::GameObject& stalker = Object("Stalker");
    SwitchOff({"Lurker"});
    // At a door: the closed-door trigger and the enemy's jumpscare sphere stand in front of it.
    while (!AtADoor(stalker) && world->Time().realtimeSinceStartup < 30)
        Play(Step);
    ASSERT_TRUE(AtADoor(stalker));
    Aim(stalker.GetTransform().GetPosition() + Vec3{0, 1, 0});
    Press("Gun/HUD/Fire");
    EXPECT_EQ(log.Count("GunHasShot"), 1);
    EXPECT_FALSE(stalker.IsActiveSelf()) << "the shot at the door did not reach the enemy";

    // In the room, a step from the desk.
    Play(31);
    ASSERT_TRUE(stalker.IsActiveSelf());
    stalker.GetTransform().SetPosition({3.5f, 0, -2.5f});
    Aim(stalker.GetTransform().GetPosition() + Vec3{0, 1, 0});
    stalker.GetTransform().SetPosition({3.5f, 0, -2.5f});
    Press("Gun/HUD/Fire");
    EXPECT_FALSE(stalker.IsActiveSelf()) << "the shot in the room did not reach the enemy";
    EXPECT_EQ(Deaths(), 0);
}

TEST_F(OfficeNight, TheDeskButtonsWorkWithinReachOnlyAndTheCrosshairFindsThem) {
    engine::GameObject& interact = Inner("Player", "HUD/InteractButton");
    Aim(Object("Rooms/Office East").GetTransform().GetPosition());
    EXPECT_FALSE(interact.IsActiveSelf());
    Aim(Object("LeftDoorButton").GetTransform().GetPosition());
    EXPECT_TRUE(interact.IsActiveSelf()) << "the crosshair's ray finds no world button";

    // From the far end of the hall the door button cannot be pressed.
    SwitchOff({"Stalker", "Lurker"});
    const Vec3 desk = Body().GetPosition();
    Body().SetPosition({0, 0.08f, 16});
    Play(2 * Step);
    EXPECT_FALSE(ButtonAt("LeftDoorButton").IsInteractable());
    Press("LeftDoorButton");
    EXPECT_FALSE(Object("LeftDoor").GetComponent<game::DoorController>()->IsClosed());
    Body().SetPosition(desk);
    Play(2 * Step);
    Press("LeftDoorButton");
    EXPECT_TRUE(Object("LeftDoor").GetComponent<game::DoorController>()->IsClosed());
}

TEST_F(OfficeNight, TheDoorsTheirTriggerThePickupsAndTheLighterAreWired) {
    // A door sounds as it shuts and as it opens.
    engine::AudioSource& door = *Object("LeftDoor").GetComponent<engine::AudioSource>();
    Press("LeftDoorButton");
    EXPECT_EQ(door.OneShotCount(), 1u);
    Play(1.6);
    Press("LeftDoorButton");
    EXPECT_GE(door.OneShotCount(), 1u);
    EXPECT_EQ(
        Object("LeftDoorTrigger").GetComponent<game::EntityDoorCollision>()->entityHitSound.Get()->GetName(),
        "DoorBang");

    // Taking the desk's battery is heard.
    Press("DeskBattery/Prompt");
    Play(Step);
    engine::GameObject* collected = world->Find("One shot audio");
    ASSERT_NE(collected, nullptr) << "the battery was taken in silence";
    EXPECT_TRUE(collected->GetComponent<engine::AudioSource>()->IsPlaying());

    // The gun goes away for the lighter and comes back from the lighter's gun control; the gun's jump
    // control is the player's own.
    EXPECT_EQ(Object("Gun").GetComponent<game::GunManager>()->JumpButton.Get(),
              &Object("Player/HUD/TouchControls/JumpButton"));
    engine::GameObject& lighter = Root("Lighter");
    Press("Gun/HUD/PutAway");
    Play(1);
    ASSERT_TRUE(lighter.IsActiveSelf());
    Press("Lighter/HUD/GunEnable");
    Play(Step);
    EXPECT_TRUE(Inner("Gun", "Model").IsActiveSelf());
    EXPECT_TRUE(Inner("Gun", "HUD/Fire").IsActiveSelf());
    EXPECT_FALSE(lighter.IsActiveSelf());
}

TEST_F(OfficeNight, TheFlashKeyTheLeftTriggerAndTheSettingsReachThePlayerAtOnce) {
    SwitchOff({"Stalker", "Lurker"});
    TapKey(engine::Key::F);
    EXPECT_TRUE(game::CameraFlash::flashTriggered) << "F lit nothing";
    Play(4.5);
    ASSERT_FALSE(game::CameraFlash::flashTriggered);

    // The settings panel switches the controller mode on for the player in the scene, not at the next load.
    Press("Settings/Settings Button");
    Play(Step);
    Object("Settings/Panel/Controller Mode").GetComponent<engine::Toggle>()->SetIsOn(true);
    Object("Settings/Panel/Sensitivity").GetComponent<engine::Slider>()->SetValue(0.4f);
    Play(Step);
    EXPECT_TRUE(Controller().controllerMode);
    EXPECT_FLOAT_EQ(Controller().mouseSensitivity, 0.4f);
    Press("Settings/Settings Button");
    Play(1.5); // the panel's pause ends

    Devices().SetGamepadPresent(true);
    Devices().QueueTrigger(engine::Side::Left, 1);
    Play(2 * Step);
    EXPECT_TRUE(game::CameraFlash::flashTriggered) << "the left trigger lit nothing";
    Devices().QueueTrigger(engine::Side::Left, 0);
    Play(Step);
}

TEST_F(OfficeNight, TheAmbusherComesInThroughADoorwayAndKills) {
    // Every way from its spawns to the desk passes a doorway in the wall between hall and office.
    engine::NavMesh& mesh = world->GetSystem<engine::NavMesh>();
    const Vec3 desk = Body().GetPosition();
    for (const char* spawn : {"AmbushSpawns/A", "AmbushSpawns/B", "AmbushSpawns/C"}) {
        std::vector<Vec3> corners;
        ASSERT_TRUE(mesh.CalculatePath(Object(spawn).GetTransform().GetPosition(), desk, corners)) << spawn;
        int crossings = 0;
        for (std::size_t i = 1; i < corners.size(); ++i) {
            const Vec3 a = corners[i - 1], b = corners[i];
            if ((a.z > 3) == (b.z > 3)) continue;
            const float x = a.x + (b.x - a.x) * (3 - a.z) / (b.z - a.z);
            EXPECT_TRUE(std::fabs(std::fabs(x) - 2) < 0.6f) << spawn << " crosses the wall at x = " << x;
            ++crossings;
        }
        EXPECT_EQ(crossings, 1) << spawn;
    }
    // Its touch is a death.
    SwitchOff({"Stalker"});
    Body().SetPosition(Object("Lurker").GetTransform().GetPosition() + Vec3{0.5f, 0.08f, 0.2f});
    Play(1);
    EXPECT_EQ(log.CountContaining(" \u2014 saving reset to 12:00"), 1);
}

TEST_F(OfficeNight, TheNightsEndTextIsReadToItsLastLetter) {
    SwitchOff({"Stalker", "Lurker"});
    WorldTimer::Instance->SetTime(5, 59, true);
    while (WorldTimer::Instance->CurrentDay() == 0 && world->Time().realtimeSinceStartup < 5)
        Play(Step);
    ASSERT_EQ(WorldTimer::Instance->CurrentDay(), 1);
    const engine::Text& narrative = *Object("NightClock/HUD/Narrative").GetComponent<engine::Text>();
    Play(1.5);
    EXPECT_EQ(narrative.text, "6 AM. Night 1 is over.");
    Play(3);
    EXPECT_EQ(narrative.text, "Night 2. It knows where the doors are.");
}

TEST_F(OfficeNight, TheTipOnTheDeskPaysOnceWhateverTheReloads) {
    SwitchOff({"Stalker", "Lurker"});
    const int before = game::MoneyManager::Instance->CurrentMoney();
    WorldTimer::Instance->SetTime(2, 59, true);
    Play(1.5);
    ASSERT_TRUE(Object("Money/Desk Tip").IsActiveSelf());
    EXPECT_EQ(game::MoneyManager::Instance->CurrentMoney(), before) << "paid before it was taken";
    Press("Money/Desk Tip/Prompt");
    Play(Step);
    EXPECT_EQ(game::MoneyManager::Instance->CurrentMoney(), before + 25);
    EXPECT_EQ(world->Find("Money/Desk Tip"), nullptr);

    // A reload and a continue past 3 AM bring the night's events back, not the tip.
    for (int round = 0; round < 2; ++round) {
        if (round == 0) {
            Load("Office");
        } else {
            RestartProgram();
            Load("Office");
        }
        Play(1);
        EXPECT_GE(WorldTimer::Instance->CurrentHour(), 3);
        EXPECT_EQ(world->Find("Money/Desk Tip"), nullptr) << "round " << round;
        EXPECT_EQ(game::MoneyManager::Instance->CurrentMoney(), before + 25) << "round " << round;
    }
}

} // namespace
} // namespace e2e
