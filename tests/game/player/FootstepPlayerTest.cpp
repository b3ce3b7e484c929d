#include "game/player/FootstepPlayer.h"

#include "PlayerFixture.h"
#include "engine/audio/Audio.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Runtime.h"

#include <cmath>
#include <string>
#include <vector>

using engine::Key;
using game::FootstepPlayer;
using player_test::PlayerScene;

namespace {

class FootstepPlayerTest : public PlayerScene {
protected:
    void SetUp() override {
        Open();
        Audio().ClearPlays();
    }

    engine::Audio& Audio() { return world.GetSystem<engine::Audio>(); }
    FootstepPlayer& Steps() const { return *Find("Player").GetComponent<FootstepPlayer>(); }
    // Reaches the field by name through reflection, as the component does, and returns a reference
    // so tests can change it. The name and the float type must match the player's field.
    float& WalkSpeed() const { return *engine::FindField<float>(Player(), Player().GetType(), "walkSpeed"); }
    std::vector<engine::PlayRecord> StepPlays() {
        std::vector<engine::PlayRecord> plays;
        for (const engine::PlayRecord& play : Audio().Plays())
            if (play.source == "Footsteps") plays.push_back(play);
        return plays;
    }
};

// Both values run in a straight line with the ratio. At 0.5 the interval is 0.5 - 0.5 * 0.15 =
// 0.425 and the volume 0.4 + 0.5 * 0.6 = 0.7. A speed of 9 against 4.5 would give 2, which is
// capped at 1.
TEST_F(FootstepPlayerTest, IntervalAndVolumeFollowTheSpeedAgainstTheWalkSpeed) {
    struct Case {
        float ratio;
        float interval; // s
        float volume;
    };
    const FootstepPlayer defaults;
    for (const Case& c : {Case{0, 0.5f, 0.4f}, Case{0.5f, 0.425f, 0.7f}, Case{1, 0.35f, 1}}) {
        EXPECT_FLOAT_EQ(defaults.StepInterval(c.ratio), c.interval) << c.ratio;
        EXPECT_FLOAT_EQ(defaults.StepVolume(c.ratio), c.volume) << c.ratio;
    }
    EXPECT_FLOAT_EQ(FootstepPlayer::SpeedRatio(2.25f, 4.5f), 0.5f);
    EXPECT_FLOAT_EQ(FootstepPlayer::SpeedRatio(9, 4.5f), 1) << "faster than walking is the full pace";
}

TEST_F(FootstepPlayerTest, TheWalkSpeedIsReadByNameWithTheFallbackWhenAbsent) {
    EXPECT_FLOAT_EQ(FootstepPlayer::WalkSpeedOf(Player(), Player().GetType()), 4.5f);
    // The new value shows up on the next read, so the walk speed is not cached. A type with no
    // fields gives the fallback instead of failing.
    WalkSpeed() = 2;
    EXPECT_FLOAT_EQ(FootstepPlayer::WalkSpeedOf(Player(), Player().GetType()), 2);
    const engine::TypeInfo withoutFields;
    EXPECT_FLOAT_EQ(FootstepPlayer::WalkSpeedOf(Player(), withoutFields), FootstepPlayer::FallbackWalkSpeed);
}

TEST_F(FootstepPlayerTest, WalkingStepsAtThePaceAndVolumeOfItsSpeed) {
    struct Case {
        const char* name;
        float speedMultiplier; // the time-slow zone's factor
        float walkSpeed;       // m/s; a slow zone lowers this one
        float interval;        // s
        float volume;
    };
    // The multiplier halves the real speed but not the walk speed, so the ratio drops to 0.5. A
    // lower walk speed changes both sides alike, so the ratio stays 1 and the steps keep their
    // full pace.
    const Case cases[] = {
        {"walking", 1, 4.5f, 0.35f, 1},
        {"in a time-slow zone", 0.5f, 4.5f, 0.425f, 0.7f},
        {"slowed walk speed", 1, 1.8f, 0.35f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Body().SetPosition({0, Body().GetPosition().y, 0});
        Player().speedMultiplier = c.speedMultiplier;
        WalkSpeed() = c.walkSpeed;
        Hold(Key::S); // backwards, away from the wall
        Step(96);     // the smoothed speed catches up
        // Drops the steps made while the speed was still rising, whose gaps and volumes would not
        // fit the case.
        Audio().ClearPlays();
        Step(128);
        const std::vector<engine::PlayRecord> plays = StepPlays();
        Release(Key::S);
        Step(64);

        ASSERT_GE(plays.size(), 4u);
        for (std::size_t i = 1; i < plays.size(); ++i) {
            const double gap = plays[i].time - plays[i - 1].time;
            // The timer is checked once a frame, so a step can come up to one frame late but not
            // early. For example, 0.35 s is 22.4 frames, so the step falls on the 23rd.
            EXPECT_GE(gap, c.interval - 1e-4);
            EXPECT_LE(gap, c.interval + Frame + 1e-4);
        }
        for (const engine::PlayRecord& play : plays)
            EXPECT_NEAR(play.volume, c.volume, 2e-3f);
    }
}

// The timer rests at half of the 0.5 s base interval, so the first step after setting off comes
// sooner than a full interval.
TEST_F(FootstepPlayerTest, StandingStillPlaysNothingAndHoldsTheTimerAtHalfTheBase) {
    Step(64);
    EXPECT_TRUE(StepPlays().empty());
    EXPECT_FLOAT_EQ(Steps().StepTimer(), 0.25f);
    EXPECT_LT(Steps().SmoothedSpeed(), Steps().minSpeed);
}

TEST_F(FootstepPlayerTest, InTheAirTheTimerIsHeldUntilLanding) {
    Hold(Key::S);
    Step(64);
    const float ground = Body().GetPosition().y;
    Tap(Key::Space);
    int airFrames = 0;
    std::size_t playsInAir = 0;
    std::size_t playsBefore = 0;
    for (int i = 0; i < 80; ++i) {
        const std::size_t before = StepPlays().size();
        Step();
        // Skips frames near the ground, where take-off or landing could still allow a step. Only
        // the clear part of the jump is judged.
        if (Body().GetPosition().y < ground + 0.4f) continue;
        if (airFrames++ == 0) playsBefore = before;
        playsInAir = StepPlays().size() - playsBefore;
        EXPECT_FLOAT_EQ(Steps().StepTimer(), 0.25f);
    }
    // Guards the next check: with no airborne frames seen, zero plays would prove nothing.
    EXPECT_GT(airFrames, 10);
    EXPECT_EQ(playsInAir, 0u);
    const std::size_t landed = StepPlays().size();
    // At full pace a step is due at least every 23 frames, so 24 must contain one.
    Step(24);
    Release(Key::S);
    EXPECT_GE(StepPlays().size(), landed + 1) << "steps resume after landing";
}

TEST_F(FootstepPlayerTest, APauseLeavesTheSmoothedSpeedAsItWasAndStepsResumeAfter) {
    Hold(Key::S);
    Step(64);
    const float speed = Steps().SmoothedSpeed();
    // Frames now have zero length. A speed worked out as distance over time would be 0 / 0, and a
    // NaN would stay in the smoothed value from then on.
    world.SetTimeScale(0);
    Step(10);
    EXPECT_FALSE(std::isnan(Steps().SmoothedSpeed()));
    EXPECT_FLOAT_EQ(Steps().SmoothedSpeed(), speed);
    world.SetTimeScale(1);
    const std::size_t before = StepPlays().size();
    Step(64);
    Release(Key::S);
    EXPECT_GE(StepPlays().size(), before + 2);
}

TEST(FootstepPlayerStart, WithoutClipsLogsOnceAndAddsAFlatSilentSource) {
    engine::LogCapture log;
    engine::Runtime world;
    FootstepPlayer& steps = world.CreateObject("Walker").AddComponent<FootstepPlayer>();
    world.StepFrames(10);
    EXPECT_EQ(log.Count("[Footstep] No clips assigned!"), 1);
    ASSERT_TRUE(steps.audioSource);
    EXPECT_FLOAT_EQ(steps.audioSource->spatialBlend, 0);
    EXPECT_FALSE(steps.audioSource->playOnAwake);
}

} // namespace
