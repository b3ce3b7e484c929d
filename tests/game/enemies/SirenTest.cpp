/*
 * Puts a siren in front of the real player template and checks when it is seen and how it then
 * takes over the view. A sighting locks the player's look, stops the siren and its hum, plays the
 * seen sound and turns body and camera toward it for 3 s; then control returns and a 10 s
 * cool-down begins. Positions are worked out from the player's eye, so the constructor lets the
 * player land before a test reads it. The turning maths is also tested alone for directions with
 * no yaw.
 */
#include "EnemyAiFixture.h"

#include "game/enemies/Siren.h"
#include "game/player/HorrorPlayerController.h"

#include <cmath>

namespace enemy_ai_test {
namespace {

using game::HorrorPlayerController;
using game::Siren;
namespace math = engine::math;

// The player template standing at the origin facing +z, and a siren that stays where it is put (no
// wander point is ever tried) with a seen sound and a looping wander sound.
class SirenTest : public EnemyAiTest {
protected:
    SirenTest() {
        std::string error;
        engine::GameObject* prototype = world.Assets().LoadTemplate("Player", &error);
        if (!prototype) throw std::runtime_error(error);
        player =
            world.Instantiate(*prototype, {0, 0, 0}, math::Identity()).GetComponent<HorrorPlayerController>();
        // Half a second of falling settles the eye height. Distances measured before that would be
        // wrong once the player landed.
        Frames(32); // lands on the floor
    }

    Siren& Build(Vec3 at) {
        object = &Enemy("Siren", at);
        object->AddComponent<engine::NavMeshAgent>();
        siren = &object->AddComponent<Siren>();
        siren->wanderSampleTries = 0;
        siren->seenAudioSource = &Source("SeenVoice", Clip("SirenSeen", 2));
        siren->wanderAudioSource = &Source("WanderVoice", Clip("SirenHum", 4));
        siren->wanderAudioSource->loop = true;
        Activate(*object);
        return *siren;
    }
    // The sources are children of the current siren, so `object` must be set first. The audio
    // records go by the child's name, which is why the tests ask for SeenVoice and WanderVoice.
    engine::AudioSource& Source(const std::string& name, engine::AudioClip& clip) {
        engine::AudioSource& source =
            world.CreateObject(name, &object->GetTransform()).AddComponent<engine::AudioSource>();
        source.playOnAwake = false;
        source.clip = &clip;
        return source;
    }
    Vec3 EyePosition() const { return player->playerCamera->GetTransform().GetPosition(); }
    // A floor point straight ahead whose distance from the eye is `distance`.
    Vec3 AheadAt(float distance) const {
        // The point is on the floor, so the flat distance is the short side of a right triangle:
        // with an eye at 1.6 m and a distance of 10, z is about 9.87 ahead. The distance must not
        // be less than the eye height, or the root is of a negative number.
        const Vec3 eye = EyePosition();
        return {eye.x, 0, eye.z + std::sqrt(distance * distance - eye.y * eye.y)};
    }
    float BodyYaw() const { return math::EulerAngles(player->GetTransform().GetRotation()).y; }
    float RootPitch() const {
        // Euler angles come back as 0 to 360, so 350 is turned into -10. Positive values look
        // down, negative ones up.
        const float x = math::EulerAngles(player->cameraRoot->GetLocalRotation()).x;
        return x > 180 ? x - 360 : x;
    }
    int Sightings() const { return log.Count("[Siren] Seen — camera locked."); }

    HorrorPlayerController* player = nullptr;
    engine::GameObject* object = nullptr;
    Siren* siren = nullptr;
};

TEST_F(SirenTest, IsSeenWithinTwentyUnitsOnly) {
    struct Case {
        float distance;
        bool seen;
    };
    for (const Case c : {Case{19.9f, true}, Case{20.1f, false}}) {
        Build(AheadAt(c.distance));
        Frames(1);
        EXPECT_EQ(siren->IsSeen(), c.seen) << c.distance;
        EXPECT_EQ(player->lookLocked, c.seen);
        world.Destroy(*object);
        // The destroyed siren is no longer there to release the look, so the lock is cleared by
        // hand before the next case.
        player->lookLocked = false;
        Frames(1);
    }
}

TEST_F(SirenTest, AWallBlocksOnlyWhenItsLayerIsOnTheMask) {
    engine::GameObject& wall = world.CreateObject("Wall");
    wall.GetTransform().SetPosition(AheadAt(5));
    wall.AddComponent<engine::BoxCollider>().size = {6, 6, 0.2f};
    for (const bool masked : {true, false}) {
        Build(AheadAt(10));
        // The unmasked run leaves the mask at its default, which does not contain the wall's layer
        // 0.
        if (masked) siren->obstacleMask = 1 << 0;
        Frames(1);
        EXPECT_EQ(siren->IsSeen(), !masked) << masked;
        world.Destroy(*object);
        player->lookLocked = false;
        Frames(1);
    }
}

TEST_F(SirenTest, ASightingLocksAndTurnsTheViewThenReleasesItAndCoolsDown) {
    // Ahead and to the right, about 20 degrees off the view.
    const Vec3 eye = EyePosition();
    Build({eye.x + 5, 0, eye.z + 14});
    engine::AudioSource& wander = *siren->wanderAudioSource;
    Frames(1);
    EXPECT_EQ(Played("WanderVoice", "SirenHum"), 1); // started with the wander, stopped at the sighting
    EXPECT_EQ(Sightings(), 1);
    EXPECT_TRUE(player->lookLocked);
    EXPECT_EQ(Played("SeenVoice", "SirenSeen"), 1);
    EXPECT_FALSE(wander.IsPlaying());
    EXPECT_TRUE(object->GetComponent<engine::NavMeshAgent>()->isStopped);

    // The sighting frame counts toward the lock: 1 + 190 + 1 frames make 192, or 3 s. The release
    // frame does not count toward the cool-down, which takes 640 further frames.
    Frames(190); // 191 frames of lock so far
    EXPECT_TRUE(player->lookLocked);
    const Vec3 d = PositionOf(*siren) - EyePosition();
    // Yaw is measured from +z toward +x, hence atan2(x, z). The pitch below is negated because a
    // siren lower than the eye gives a negative d.y but a positive, downward pitch.
    EXPECT_NEAR(BodyYaw(), glm::degrees(std::atan2(d.x, d.z)), 0.5f);
    EXPECT_NEAR(RootPitch(), -glm::degrees(std::asin(d.y / math::Magnitude(d))), 0.5f);
    EXPECT_GT(RootPitch(), 3); // tilted down toward the siren's feet

    Frames(1); // 3 s after the sighting
    EXPECT_FALSE(player->lookLocked);
    EXPECT_EQ(log.Count("[Siren] Lock expired — 10s cooldown."), 1);
    EXPECT_TRUE(wander.IsPlaying());
    EXPECT_EQ(wander.time, 0);
    EXPECT_FALSE(object->GetComponent<engine::NavMeshAgent>()->isStopped);

    // Still in full view, but not seen again until the cool-down is over, exactly 10 s on.
    Frames(639);
    EXPECT_EQ(Sightings(), 1);
    Frames(1);
    EXPECT_EQ(Sightings(), 2);
}

TEST(SirenTurning, LeavesTheYawAloneStraightAboveOrBelow) {
    engine::Quat yaw = engine::math::Identity();
    // With no sideways offset there is no direction to turn to, so the call returns false. Pitch
    // is still defined, -90 for straight up, and 0 when both points are the same.
    EXPECT_FALSE(Siren::YawToward({0, 0, 0}, {0, 5, 0}, yaw));
    EXPECT_FALSE(Siren::YawToward({1, 2, 3}, {1, -4, 3}, yaw));
    EXPECT_EQ(Siren::PitchToward({0, 0, 0}, {0, 5, 0}), -90);
    EXPECT_EQ(Siren::PitchToward({0, 0, 0}, {0, 0, 0}), 0);
    // Height is left out of the yaw: offsets of 3 and 3 give 45 degrees whatever the 7 does, and
    // no tilt gets into the rotation.
    ASSERT_TRUE(Siren::YawToward({0, 0, 0}, {3, 7, 3}, yaw));
    EXPECT_NEAR(math::EulerAngles(yaw).y, 45, 1e-3f);
    EXPECT_NEAR(math::EulerAngles(yaw).x, 0, 1e-3f);
}

TEST_F(SirenTest, ASirenStraightAboveTheCameraTiltsTheViewWithoutNaN) {
    const Vec3 eye = EyePosition();
    Build({eye.x, 0, eye.z + 10});
    Frames(1);
    ASSERT_TRUE(siren->IsSeen());
    // An active agent could pull the siren back to the floor, so it is switched off before the
    // siren is lifted 8 m above the eye.
    object->GetComponent<engine::NavMeshAgent>()->SetEnabled(false);
    object->GetTransform().SetPosition(eye + Vec3{0, 8, 0});
    const float yawBefore = BodyYaw();
    Frames(10);
    EXPECT_EQ(BodyYaw(), yawBefore);
    EXPECT_FALSE(std::isnan(RootPitch()));
    EXPECT_LT(RootPitch(), -10);
}

TEST_F(EnemyAiTest, TheTestScenesSirenLocksThePlayerWhoTurnsToIt) {
    OpenScene();
    auto& player = *Find("Player").GetComponent<HorrorPlayerController>();
    const Vec3 siren = PositionOf(Find("Siren").GetTransform());
    // The bearing is taken from the world origin, so it fits a player who starts there. The turn
    // comes before the next frame, in which the sighting is expected.
    Find("Player").GetTransform().SetRotation(math::Euler(0, glm::degrees(std::atan2(siren.x, siren.z)), 0));
    Frames(1);
    EXPECT_EQ(log.Count("[Siren] Seen — camera locked."), 1);
    EXPECT_TRUE(player.lookLocked);
    EXPECT_EQ(Played("SeenVoice", "SirenSeen"), 1);
    Seconds(3);
    EXPECT_EQ(log.Count("[Siren] Lock expired — 10s cooldown."), 1);
    EXPECT_FALSE(player.lookLocked);
}

} // namespace
} // namespace enemy_ai_test
