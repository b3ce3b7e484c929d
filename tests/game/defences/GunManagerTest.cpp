/*
 * Exercises a gun with five bullets: its fire control, its shot along the camera's view, and the
 * hand-over to the lighter when it is put away or empty. Most results come from waits in game
 * time, so the tests count frames of 1/64 s on both sides of a deadline. A shot takes effect
 * during the call to Shoot, while bringing back the fire control or a hit enemy is left to waits
 * that run on the gun. The empty-gun hand-over differs: it is repeated in each frame for as long
 * as no bullets remain.
 */
#include "ToolsFixture.h"

#include "engine/physics/Rigidbody.h"
#include "game/defences/GunManager.h"

namespace defences_test {
namespace {

using game::GunManager;

class GunManagerTest : public ToolsTest {
protected:
    // A gun wired to plain objects, with a main camera at the origin looking along +z.
    GunManager& Gun() {
        // Creates the camera the shot is aimed from. The gun's MainCamera field below is something
        // else, an animator that receives the "Shot" trigger.
        MainCamera();
        engine::GameObject& rig = world.CreateObject("Rig");
        GunManager& gun = rig.AddComponent<GunManager>();
        gun.MainCamera = &rig.AddComponent<engine::Animator>();
        gun.GunAnimator = &Object("Gun Model").AddComponent<engine::Animator>();
        // The model that is animated is also the object that gets switched off, so hiding the gun
        // hides its animator's object too.
        gun.GunPrefab = &gun.GunAnimator->GetGameObject();
        gun.GunShootButton = &Object("Fire");
        gun.AmmoDisplay = &Object("Ammo").AddComponent<engine::Text>();
        // The lighter and jump controls start hidden, and the inspector and slowzone objects start
        // shown. That is the reverse of what the hand-over leaves, so each change it makes can be
        // seen.
        gun.LighterButton = &Object("Lighter Button", false);
        gun.JumpButton = &Object("Jump Button", false);
        gun.GunInspector = &Object("Inspector");
        gun.SlowzoneGunEnable = &Object("Slowzone Gun");
        return gun;
    }

    static bool Shown(const engine::Ref<engine::GameObject>& object) { return object->IsActiveSelf(); }

    // Ready to fire: past the first 2 s.
    GunManager& ReadyGun() {
        GunManager& gun = Gun();
        world.StepSeconds(2.1);
        return gun;
    }
};

TEST_F(GunManagerTest, TheFireControlShowsTwoSecondsAfterStartWithFiveBullets) {
    GunManager& gun = Gun();
    gun.BulletCount = 17; // the scene's value is replaced
    Frames(1);
    EXPECT_EQ(gun.BulletCount, 5);
    EXPECT_EQ(gun.AmmoDisplay->text, "5");
    EXPECT_FALSE(Shown(gun.GunShootButton));
    // The 2 s wait begins in the first frame and lasts 128 more. After 1 + 127 frames it is one
    // frame short.
    Frames(127);
    EXPECT_FALSE(Shown(gun.GunShootButton));
    Frames(1);
    EXPECT_TRUE(Shown(gun.GunShootButton));
}

TEST_F(GunManagerTest, FiveShotsCountTheLabelDownAndASixthDoesNothing) {
    GunManager& gun = ReadyGun();
    for (const char* label : {"4", "3", "2", "1", "0"}) {
        gun.Shoot();
        EXPECT_EQ(gun.AmmoDisplay->text, label);
        // Longer than the 0.4 s for which the fire control is hidden, so each shot is taken with
        // the control back on screen.
        world.StepSeconds(0.5);
    }
    gun.Shoot();
    EXPECT_EQ(gun.BulletCount, 0);
    EXPECT_EQ(gun.MainCamera->TriggerCount("Shot"), 5);
    EXPECT_EQ(gun.GunAnimator->TriggerCount("Shoot"), 5);
    EXPECT_EQ(log.Count("GunHasShot"), 5);
}

TEST_F(GunManagerTest, TheFireControlHidesForPointFourSecondsAfterAShot) {
    GunManager& gun = ReadyGun();
    gun.Shoot();
    EXPECT_FALSE(Shown(gun.GunShootButton));
    Frames(25); // 0.39 s
    EXPECT_FALSE(Shown(gun.GunShootButton));
    // 0.4 s is 25.6 frames, so the wait ends on frame 26.
    Frames(1);
    EXPECT_TRUE(Shown(gun.GunShootButton));
}

TEST_F(GunManagerTest, WithoutAGunObjectShootingDoesNothing) {
    GunManager& gun = ReadyGun();
    gun.GunPrefab = nullptr;
    gun.Shoot();
    EXPECT_EQ(gun.BulletCount, 5);
    EXPECT_EQ(log.Count("GunHasShot"), 0);
}

// The reach is measured to the face of the box: centred at 100.4 m it begins at 99.9 m and is hit,
// at 100.6 m it begins at 100.1 m and is not. The first collider on the line ends the shot, even
// if it is a trigger volume or not on the enemy layer.
TEST_F(GunManagerTest, TheShotReachesAHundredMetresAndStopsAtTheFirstThingItMeets) {
    struct Case {
        const char* name;
        float enemyAt;   // m to the enemy's centre (its face is 0.5 m nearer)
        float blockerAt; // m, 0 for none
        bool blockerIsTrigger;
        const char* enemyLayer;
        bool switchedOff;
    };
    const Case cases[] = {
        {"enemy at 50 m", 50, 0, false, "Enemy", true},
        {"face just inside reach", 100.4f, 0, false, "Enemy", true},
        {"face just beyond reach", 100.6f, 0, false, "Enemy", false},
        {"enemy at 120 m", 120, 0, false, "Enemy", false},
        {"wall in front", 50, 10, false, "Enemy", false},
        {"trigger volume in front", 50, 10, true, "Enemy", false},
        {"not on the enemy layer", 50, 0, false, "Default", false},
    };
    GunManager& gun = ReadyGun();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& enemy = Box("Enemy", c.enemyAt, c.enemyLayer);
        engine::GameObject* blocker = nullptr;
        if (c.blockerAt > 0) {
            blocker = &Box("Blocker", c.blockerAt);
            blocker->GetComponent<engine::BoxCollider>()->isTrigger = c.blockerIsTrigger;
        }
        // Seven cases need more than five bullets. Refilling also keeps the gun from running
        // empty, which would start the hand-over.
        gun.BulletCount = 5;
        // Cases follow each other one frame apart, while the fire control is still hidden. Shoot
        // does not depend on that control being shown.
        gun.Shoot();
        EXPECT_EQ(!enemy.IsActiveSelf(), c.switchedOff);
        world.Destroy(enemy);
        if (blocker) world.Destroy(*blocker);
        Frames(1);
    }
}

TEST_F(GunManagerTest, AHitEnemyComesBackAfterThirtySeconds) {
    GunManager& gun = ReadyGun();
    engine::GameObject& enemy = Box("Enemy", 20, "Enemy");
    gun.Shoot();
    EXPECT_FALSE(enemy.IsActiveSelf());
    // The return is due after 1920 frames; this stops one frame before.
    Frames(30 * 64 - 1);
    EXPECT_FALSE(enemy.IsActiveSelf());
    Frames(1);
    EXPECT_TRUE(enemy.IsActiveSelf());
}

TEST_F(GunManagerTest, TheShotSwitchesOffTheObjectCarryingTheColliderNotTheBodysRoot) {
    GunManager& gun = ReadyGun();
    engine::GameObject& root = world.CreateObject("Crawler");
    // The root is on the enemy layer as well, so the layer cannot be the reason why it stays on.
    root.SetLayer(world.GetProject().NameToLayer("Enemy"));
    root.AddComponent<engine::Rigidbody>();
    engine::GameObject& hitBox = Box("HitBox", 20, "Enemy");
    hitBox.GetTransform().SetParent(&root.GetTransform());
    gun.Shoot();
    EXPECT_FALSE(hitBox.IsActiveSelf());
    EXPECT_TRUE(root.IsActiveSelf());
}

TEST_F(GunManagerTest, AnEnemyDestroyedWhileOffStaysGone) {
    GunManager& gun = ReadyGun();
    engine::GameObject& enemy = Box("Enemy", 20, "Enemy");
    gun.Shoot();
    // The wait for the enemy's return is still pending and has to cope with its target being gone
    // when it ends, one second before the check.
    world.Destroy(enemy);
    world.StepSeconds(31);
    EXPECT_EQ(world.Find("Enemy"), nullptr);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(GunManagerTest, SwitchingTheGunOffLeavesAShotEnemyOff) {
    GunManager& gun = ReadyGun();
    engine::GameObject& enemy = Box("Enemy", 20, "Enemy");
    gun.Shoot();
    // The enemy's return is a wait running on the gun, so switching the gun's object off ends it
    // and nothing brings the enemy back.
    gun.GetGameObject().SetActive(false);
    world.StepSeconds(31);
    EXPECT_FALSE(enemy.IsActiveSelf());
}

TEST_F(GunManagerTest, WithoutAMainCameraTheBulletIsSpentAndNothingIsHit) {
    GunManager& gun = ReadyGun();
    engine::GameObject& enemy = Box("Enemy", 20, "Enemy");
    world.Destroy(*world.Find("Main Camera"));
    Frames(1);
    gun.Shoot();
    EXPECT_EQ(gun.BulletCount, 4);
    EXPECT_EQ(log.Count("GunHasShot"), 1);
    EXPECT_TRUE(enemy.IsActiveSelf());
    // Enough for the 0.4 s wait, which therefore also runs after a shot that had no camera.
    Frames(26);
    EXPECT_TRUE(Shown(gun.GunShootButton));
}

TEST_F(GunManagerTest, PuttingTheGunAwayJustAfterAShot) {
    GunManager& gun = ReadyGun();
    gun.Shoot();
    Frames(6); // ~0.1 s
    gun.DisableGun();
    EXPECT_EQ(gun.GunAnimator->TriggerCount("DisableGun"), 1);
    // 6 + 20 frames after the shot its own wait ends and shows the fire control again, although
    // the gun is already being put away. The end of DisableGun has to hide it once more.
    Frames(20); // 0.4 s after the shot
    EXPECT_TRUE(Shown(gun.GunShootButton));
    // 20 + 18 = 38 frames after DisableGun are 0.594 s. The 0.6 s wait is 38.4 frames long and so
    // ends on frame 39.
    Frames(18); // 0.6 s after DisableGun, less a frame
    EXPECT_TRUE(Shown(gun.GunPrefab));
    EXPECT_FALSE(Shown(gun.LighterButton));
    Frames(1);
    EXPECT_FALSE(Shown(gun.GunPrefab));
    EXPECT_FALSE(Shown(gun.GunShootButton));
    EXPECT_TRUE(Shown(gun.LighterButton));
    EXPECT_EQ(gun.BulletCount, 4);
    world.StepSeconds(3);
    EXPECT_TRUE(Shown(gun.GunInspector)) << "no empty-gun hand-over while bullets remain";
    EXPECT_FALSE(Shown(gun.JumpButton));
}

TEST_F(GunManagerTest, AnEmptyGunHandsOverToTheLighterEveryFrame) {
    GunManager& gun = ReadyGun();
    for (int shot = 0; shot < 5; ++shot) {
        gun.Shoot();
        world.StepSeconds(0.5);
    }
    // The count depends on how many frames have passed since the last shot, so the test compares
    // growth: ten frames must add exactly ten triggers.
    const int noAmmo = gun.GunAnimator->TriggerCount("NoAmmo");
    EXPECT_GT(noAmmo, 0);
    Frames(10);
    EXPECT_EQ(gun.GunAnimator->TriggerCount("NoAmmo"), noAmmo + 10);
    EXPECT_TRUE(Shown(gun.JumpButton));
    EXPECT_FALSE(Shown(gun.GunShootButton));
    EXPECT_FALSE(Shown(gun.GunInspector));
    EXPECT_FALSE(Shown(gun.SlowzoneGunEnable));
    // The last shot was 0.5 s + 10 frames ago; the lighter control waits 2 s.
    EXPECT_FALSE(Shown(gun.LighterButton));
    // About 0.66 s have passed since the last shot, so this reaches 2.06 s, just past the 2 s
    // wait.
    world.StepSeconds(1.4);
    EXPECT_TRUE(Shown(gun.LighterButton));
    gun.LighterButton->SetActive(false);
    Frames(1);
    EXPECT_TRUE(Shown(gun.LighterButton)) << "held shown by the hand-over";
}

// The per-frame part of the hand-over still runs while time stands still, so the jump control
// appears. The 2 s wait counts scaled time and makes no progress until the scale is 1 again.
TEST_F(GunManagerTest, EmptyAtTimeScaleZeroTheLighterControlWaits) {
    GunManager& gun = ReadyGun();
    gun.BulletCount = 1;
    gun.Shoot();
    world.SetTimeScale(0);
    world.StepSeconds(5);
    EXPECT_TRUE(Shown(gun.JumpButton));
    EXPECT_FALSE(Shown(gun.LighterButton));
    world.SetTimeScale(1);
    world.StepSeconds(2.1);
    EXPECT_TRUE(Shown(gun.LighterButton));
}

} // namespace
} // namespace defences_test
