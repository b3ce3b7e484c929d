#include "EnemiesFixture.h"

#include "../clocks/ClockFixture.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "game/clocks/WorldTimer.h"
#include "game/enemies/DefKill.h"
#include "support/Probe.h"

#include <cmath>

namespace enemies_test {
namespace {

using game::DefKill;
using game::WorldTimer;

class DefKillTest : public EnemiesTest {
protected:
    DefKillTest() {
        // The timer keeps state outside any world, so it is cleared before the scene opens and
        // again in the destructor; otherwise one test's clock could reach the next.
        WorldTimer::ResetSceneCarryOver();
        OpenScene("Night");
        engine::CharacterController& capsule = PlayerCapsule({0, 0.08f, 0});
        player = &capsule.GetGameObject();
        playerRef = player;
        // The enemy is due north, so the body has a quarter turn to make and the turn can be
        // measured half-way.
        player->GetTransform().SetEulerAngles({0, 90, 0}); // facing east
        playerAnimator = &player->AddComponent<engine::Animator>();
        control = &player->AddComponent<testing_support::Probe>();
        engine::GameObject& camera = world.CreateObject("Camera", &player->GetTransform());
        // The tag is how Camera::Main finds this camera; mainCamera on the component is left unset
        // on purpose so that the first frame has to fill it.
        camera.SetTag(engine::Camera::MainCameraTag);
        camera.GetTransform().SetLocalPosition({0, 1.6f, 0});
        camera.AddComponent<engine::Camera>();
        hud = &world.CreateObject("HUD");
        overlay = &world.CreateObject("Black");
        material = &world.Assets().Create<engine::Material>("Jumpscare");
        material->SetFloat("_Intensity", 0.7f); // left over from an earlier death

        enemy = &world.CreateObject("Enemy");
        enemy->SetTag("Enemy");
        enemy->GetTransform().SetPosition({0, 0, 10}); // due north of the player
        enemy->GetTransform().SetEulerAngles({0, 180, 0});
        death = &enemy->AddComponent<DefKill>();
        death->PlayerAnimator = playerAnimator;
        death->player = player;
        death->deathSound = &Sound("Scream", 12);
        death->deathPanel = &world.CreateObject("Death panel").AddComponent<engine::Animator>();
        death->blackScreenOverlay = overlay;
        death->jumpscareMaterial = material;
        death->gameplayHUD = hud;
        death->playerControlScript = control;
    }
    ~DefKillTest() override { WorldTimer::ResetSceneCarryOver(); }

    // Three nights; the second runs from 12:00 to 11:00 on the AM or PM side.
    WorldTimer& Clock(bool secondNightAM = true) {
        engine::GameObject& object = world.CreateObject("Clock");
        // Kept inactive while the component is added, so that the clock does not wake before its
        // nights are filled in.
        object.SetActive(false);
        WorldTimer& clock = object.AddComponent<WorldTimer>();
        game::DayCycle second = clock_tests::Night("Two", 12, 0, 11, 0, secondNightAM);
        second.dayStartIsAM = secondNightAM;
        clock.dayCycles = {clock_tests::Night("One", 12, 0, 6, 0), second,
                           clock_tests::Night("Three", 12, 0, 6, 0)};
        object.SetActive(true);
        return clock;
    }

    // The scene was loaded again: everything built in code is gone.
    bool Reloaded() const { return !playerRef && world.Find("Night Marker"); }
    float Intensity() const { return material->GetFloat("_Intensity"); }

    engine::GameObject* player = nullptr;
    engine::Animator* playerAnimator = nullptr;
    testing_support::Probe* control = nullptr;
    engine::GameObject* hud = nullptr;
    engine::GameObject* overlay = nullptr;
    engine::Material* material = nullptr;
    engine::GameObject* enemy = nullptr;
    engine::Ref<engine::GameObject> playerRef; // reads empty once the reload has swept it away
    DefKill* death = nullptr;
};

TEST_F(DefKillTest, StartArmsTheDeath) {
    Frames(1);
    EXPECT_EQ(death->deathPanel->TriggerCount("IdlePanel"), 1);
    EXPECT_FALSE(overlay->IsActiveSelf());
    // The material came in at 0.7, so 0 proves that the first frame clears what a past death left
    // in the shared asset.
    EXPECT_EQ(Intensity(), 0);
    EXPECT_EQ(death->mainCamera.Get(), engine::Camera::Main(world));
    EXPECT_EQ(death->enemyTransform.Get(), &enemy->GetTransform());
}

// The time of death and the line it must log.
struct RewindCase {
    const char* name;
    int hour, minute;
    bool am;
    const char* line;
};

class DefKillRewind : public DefKillTest, public ::testing::WithParamInterface<RewindCase> {};

TEST_P(DefKillRewind, RewindsToTheHourSavesWithoutEnemiesAndReloadsAtEightSeconds) {
    const RewindCase& c = GetParam();
    WorldTimer& clock = Clock(c.am);
    Frames(1);
    // The second night is long enough to hold both cases, 3:47 AM and 12:59 PM.
    clock.SetDay(1);
    clock.SetTime(c.hour, c.minute, c.am);
    // A save that already records a claimed pickup. The save made at death replaces the time and
    // leaves out the entities, but this pickup has to come through.
    WorldTimer::SaveData held;
    held.claimedPickups = {"Battery_2"};
    ASSERT_TRUE(world.Data().Write(WorldTimer::SaveFileName, engine::RecordToJson(held, true)));

    death->Kill();
    EXPECT_EQ(log.Count(c.line), 1);
    WorldTimer::SaveData saved;
    ASSERT_TRUE(engine::RecordFromJson(world.Data().Read(WorldTimer::SaveFileName).value_or(""), saved));
    EXPECT_EQ(saved.currentDay, 1);
    EXPECT_EQ(saved.currentHour, c.hour);
    // Minutes are dropped and the hour stays: 3:47 is saved as 3:00, and 12:59 as 12:00 with its
    // PM side unchanged.
    EXPECT_EQ(saved.currentMinute, 0);
    EXPECT_EQ(saved.isAM, c.am);
    EXPECT_TRUE(saved.entities.empty());
    EXPECT_EQ(saved.claimedPickups, std::vector<std::string>{"Battery_2"});

    Seconds(5);
    EXPECT_EQ(clock.CurrentHour(), c.hour) << "the clock stands still";
    EXPECT_EQ(clock.CurrentMinute(), 0);
    // Until wants a moment on the clock, so the current time is added. This stops at 7.9 seconds
    // after the death, and the next step to 8.1 crosses the reload.
    Until(world.Time().realtimeSinceStartup + 2.9);
    EXPECT_FALSE(Reloaded());
    Seconds(0.2);
    EXPECT_TRUE(Reloaded());
}

INSTANTIATE_TEST_SUITE_P(Cases, DefKillRewind,
                         ::testing::Values(RewindCase{"At3_47AM", 3, 47, true,
                                                      "[DefKill] Died at 3:47 \u2014 saving reset to 3:00"},
                                           RewindCase{
                                               "At12_59PM", 12, 59, false,
                                               "[DefKill] Died at 12:59 \u2014 saving reset to 12:00"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DefKillTest, WithoutAClockLogsTheErrorAndStillReloads) {
    Frames(1);
    death->Kill();
    EXPECT_EQ(log.Count("[DefKill] WorldTimer.Instance is null."), 1);
    // With no clock there is no time to save, so no file is written, but the player must still get
    // out of the death screen.
    EXPECT_FALSE(world.Data().Exists(WorldTimer::SaveFileName));
    Seconds(7.9);
    EXPECT_FALSE(Reloaded());
    Seconds(0.2);
    EXPECT_TRUE(Reloaded());
}

TEST_F(DefKillTest, TakesThePlayersCollideControlAnimationAndHudAway) {
    Frames(1);
    death->Kill();
    EXPECT_FALSE(player->GetComponent<engine::CharacterController>()->IsEnabled());
    EXPECT_FALSE(control->IsEnabled());
    EXPECT_FALSE(playerAnimator->IsEnabled());
    EXPECT_FALSE(hud->IsActiveSelf());
    EXPECT_EQ(death->deathPanel->TriggerCount("DeathEffects"), 1);
    // A second call starts nothing new; it only switches the animator off again.
    playerAnimator->SetEnabled(true);
    death->Kill();
    EXPECT_FALSE(playerAnimator->IsEnabled());
    EXPECT_EQ(death->deathPanel->TriggerCount("DeathEffects"), 1);
    EXPECT_EQ(Played("Scream"), 1);
}

TEST_F(DefKillTest, TheShotTurnsTheBodyHoldsTheCameraOnTheEnemyAndFadesTheEffect) {
    Frames(1);
    const engine::Transform& camera = engine::Camera::Main(world)->GetTransform();
    // Two in front of the enemy, which faces south, and 1.5 up: (0, 1.5, 8).
    const Vec3 framed = Vec3{0, 0, 10} + Vec3{0, 0, -1} * 2.0f + Vec3{0, 1.5f, 0};
    death->Kill();
    EXPECT_EQ(Intensity(), 1);
    const engine::Quat north = engine::math::Identity();
    const float startAngle = engine::math::Angle(player->GetTransform().GetRotation(), north);
    // Half of the 1.25-second turn, so about 45 of the 90 degrees should be left.
    Seconds(0.625);
    EXPECT_NEAR(engine::math::Angle(player->GetTransform().GetRotation(), north), startAngle / 2, 2)
        << "half-way through the turn";
    // 40 frames cover the other half of the turn. The camera may shake, but it has to stay within
    // 0.8 of its framed spot in each of them; the tiny extra allows for rounding.
    for (int frame = 0; frame < 40; ++frame) {
        EXPECT_LE(engine::math::Distance(camera.GetPosition(), framed), 0.8f + 1e-4f);
        Frames(1);
    }
    // Kill came one frame into the world's time, so 1/64 is the moment of death and the second
    // 1/64 leaves a frame to spare. The half-way check of the fade has no spare frame, because the
    // value changes with each one.
    Until(2 / 64.0 + 1.25);
    EXPECT_LT(engine::math::Angle(player->GetTransform().GetRotation(), north), 0.1f) << "faces north";
    Until(2 / 64.0 + 3.45);
    EXPECT_EQ(Intensity(), 1);
    EXPECT_LT(engine::math::Angle(player->GetTransform().GetRotation(), north), 0.1f) << "and stays so";
    // Full strength at 3.45, half at 4.25 and nothing at 5 fit an even fade that starts at 3.5.
    Until(1 / 64.0 + 4.25);
    EXPECT_NEAR(Intensity(), 0.5f, 0.02f);
    Until(2 / 64.0 + 5);
    EXPECT_EQ(Intensity(), 0);
    EXPECT_TRUE(overlay->IsActiveSelf()) << "cut to black";
}

TEST_F(DefKillTest, EveryOtherSoundStopsAtTheDeathAndLaterOnesPlay) {
    engine::AudioSource& music = Sound("Music", 30, true);
    engine::AudioSource& steps = Sound("Steps", 30, true);
    // Made a child of the player, so that sparing sounds by their place in the hierarchy would
    // show up here.
    steps.GetGameObject().GetTransform().SetParent(&player->GetTransform());
    music.Play();
    steps.Play();
    Frames(1);
    death->Kill();
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_FALSE(steps.IsPlaying()) << "the player's own included";
    EXPECT_TRUE(death->deathSound->IsPlaying());
    // Started again after the death. The silence is a single stop at the moment of death, so this
    // must go on playing.
    music.Play();
    // Past the cut to black at 5 seconds and before the reload at 8, which would sweep the sources
    // away.
    Seconds(6);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(death->deathSound->IsPlaying()) << "on through the black screen";
}

class DefKillInterrupted : public DefKillTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DefKillInterrupted, LosingItsObjectResetsTheEffectAndTheReloadStillComes) {
    const bool destroy = GetParam();
    engine::Input& input = world.GetSystem<engine::Input>();
    // A gamepad has to be present for the rumble to be read back from its motors.
    input.SetGamepadPresent(true);
    Frames(1);
    death->Kill();
    EXPECT_EQ(input.GetGamepad()->GetMotorSpeeds(), (engine::MotorSpeeds{1, 1}));
    Frames(2);
    if (destroy) {
        world.Destroy(*enemy);
        Frames(1); // its switched-off call comes at the end of the frame
    } else {
        enemy->SetActive(false);
    }
    EXPECT_EQ(Intensity(), 0);
    EXPECT_EQ(input.GetGamepad()->GetMotorSpeeds(), (engine::MotorSpeeds{0, 0})) << "no rumble left running";
    // The black screen is due 5 seconds after the death, when the enemy is already off or gone.
    // The rest of the sequence therefore cannot depend on the enemy's object, and the fade must
    // not write to the material again.
    Seconds(5.1);
    EXPECT_EQ(Intensity(), 0);
    EXPECT_TRUE(overlay->IsActiveSelf()) << "the cut to black still comes";
    EXPECT_FALSE(Reloaded());
    Seconds(3);
    EXPECT_TRUE(Reloaded());
}

INSTANTIATE_TEST_SUITE_P(Cases, DefKillInterrupted, ::testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "Destroyed" : "SwitchedOff");
});

struct ContactCase {
    const char* name;
    DefKill::KillMode mode;
    bool trigger; // the enemy's collider
    bool dies;
};

class DefKillContact : public DefKillTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(DefKillContact, OnlyTheChosenContactKindKills) {
    const ContactCase& c = GetParam();
    // Set before the first frame, like the collider below, so the component starts with the kind
    // of contact under test.
    death->killMode = c.mode;
    engine::GameObject& ground = world.CreateObject("Ground");
    // The slab is 1 thick and centred at -0.5, so its top is at height 0, where the enemy's box
    // also stands.
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider>().size = {40, 1, 40};
    auto& box = enemy->AddComponent<engine::BoxCollider>();
    box.size = {1, 2, 1};
    box.center = {0, 1, 0};
    box.isTrigger = c.trigger;
    auto& mover = *player->GetComponent<engine::CharacterController>();
    Frames(1);
    // Up to four seconds at 3 a second make 12, enough to reach the enemy 10 away. The small
    // downward part of each move keeps the player on the ground, and the loop ends at the first
    // sign of death.
    for (int i = 0; i < 64 * 4 && !death->HasDied(); ++i) {
        mover.Move({0, -0.01f, 3.0f / 64});
        Frames(1);
    }
    EXPECT_EQ(death->HasDied(), c.dies);
}

// Each mode is tried with both kinds of collider. Walking into a trigger kills in Trigger mode
// alone, and bumping a solid box kills in Direct mode alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefKillContact,
    ::testing::Values(ContactCase{"TriggerEntered", DefKill::KillMode::Trigger, true, true},
                      ContactCase{"TriggerBumped", DefKill::KillMode::Trigger, false, false},
                      ContactCase{"DirectBumped", DefKill::KillMode::Direct, false, true},
                      ContactCase{"DirectEntered", DefKill::KillMode::Direct, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace enemies_test
