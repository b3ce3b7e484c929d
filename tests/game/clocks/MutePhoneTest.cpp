/*
 * Checks a ringing phone that pauses other sound and drains the picture's colour until it is
 * muted. Phone() wires the component, the first step starts the ringing, and Mute() undoes the
 * effects, with the colour returning over later frames. The remaining tests cover a zero duration,
 * removal before muting and a profile without a colour override. Sound is judged through the
 * listener pause and the log of plays, colour through the volume's own profile.
 */
#include "ClockFixture.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Volume.h"
#include "engine/scene/AssetDatabase.h"
#include "game/clocks/MutePhone.h"

namespace clock_tests {
namespace {

using game::MutePhone;

class MutePhoneTest : public ClockTest {
protected:
    // A power of two, so repeated frame times add up without rounding and the half-way colour can
    // be compared exactly.
    static constexpr float Fine = 1.0f / 64;
    static constexpr const char* MutedLine = "[MutePhone] Phone muted \u2014 all audio restored.";

    // The clips are declared before the sources because members are initialized in declaration
    // order and the sources take references to them.
    engine::AudioClip& ring = Clip("Ring", 30);
    engine::AudioClip& hangUp = Clip("Hang Up", 1);
    engine::AudioSource& phone = Source("Phone", ring);
    engine::AudioSource& music = Source("Music", ring);
    engine::GameObject& button = Object("Phone Button", false);
    engine::VolumeProfile& profile = world.Assets().Create<engine::VolumeProfile>("Mood");
    engine::Volume& volume = world.CreateObject("Global Volume").AddComponent<engine::Volume>();

    MutePhoneTest() {
        profile.Add<engine::ColorAdjustments>();
        volume.sharedProfile = &profile;
    }

    engine::AudioClip& Clip(const std::string& name, float length) {
        engine::AudioClip& clip = world.Assets().Create<engine::AudioClip>(name);
        clip.length = length;
        return clip;
    }
    engine::AudioSource& Source(const std::string& name, engine::AudioClip& clip) {
        auto& source = world.CreateObject(name).AddComponent<engine::AudioSource>();
        source.playOnAwake = false;
        source.clip = &clip;
        return source;
    }
    // The fields are filled after the component joins an active object, so the caller must not
    // step the world until this returns.
    MutePhone& Phone(float blend = 1) {
        auto& mute = world.CreateObject("Mute Phone").AddComponent<MutePhone>();
        mute.phoneAudio = &phone;
        mute.ButtonPhone = &button;
        mute.muteSound = &hangUp;
        mute.colourBlendDuration = blend;
        return mute;
    }
    // Reads the volume's own profile, where the drain is written, and not the shared asset.
    float Saturation() { return volume.GetProfile()->TryGet<engine::ColorAdjustments>()->saturation.value; }
    engine::Audio& Audio() { return world.GetSystem<engine::Audio>(); }
};

TEST_F(MutePhoneTest, RingingPausesEveryOtherSoundAndDrainsTheColour) {
    Phone();
    world.Step(Fine);
    // Started while the ringing already holds the pause, so the pause must also silence sounds
    // that begin later.
    music.Play();
    world.Step(Fine);
    EXPECT_TRUE(button.IsActiveSelf());
    EXPECT_TRUE(phone.IsAudible());
    EXPECT_FALSE(music.IsAudible());
    const auto* adjustments = volume.GetProfile()->TryGet<engine::ColorAdjustments>();
    EXPECT_TRUE(adjustments->saturation.overrideState);
    EXPECT_EQ(adjustments->saturation.value, MutePhone::Drained);
    EXPECT_EQ(profile.TryGet<engine::ColorAdjustments>()->saturation.value, 0.0f)
        << "the shared asset is left alone";
}

TEST_F(MutePhoneTest, MuteStopsTheRingingThenPlaysTheMuteSoundAndRestoresTheSound) {
    MutePhone& mute = Phone();
    world.Step(Fine);
    music.Play();
    mute.Mute();
    EXPECT_TRUE(mute.IsMuted());
    EXPECT_FALSE(phone.IsPlaying());
    EXPECT_EQ(phone.OneShotCount(), 1u) << "the mute sound survives the stop";
    // The phone ignores the listener pause while it rings, which keeps it audible; muting takes
    // that exemption away again.
    EXPECT_FALSE(phone.ignoreListenerPause);
    EXPECT_FALSE(Audio().IsListenerPaused());
    EXPECT_TRUE(music.IsAudible());
    ASSERT_FALSE(Audio().Plays().empty());
    EXPECT_EQ(Audio().Plays().back().clip, "Hang Up");
    EXPECT_FALSE(Audio().Plays().back().heldByPause);

    mute.Mute();
    EXPECT_EQ(log.Count(MutedLine), 1) << "a second mute does nothing";
    EXPECT_EQ(phone.OneShotCount(), 1u);
}

// The bounds rule out a straight-line blend. After 1 of 64 frames a line would give about -98.4,
// above the -99 limit, and after 63 about -1.6, below -0.1. The curve is slow at both ends and
// passes exactly -50 in the middle.
TEST_F(MutePhoneTest, ColourBlendsBackSmoothlyOverItsDuration) {
    MutePhone& mute = Phone(1);
    world.Step(Fine);
    mute.Mute(); // the blend's first step takes one frame's time
    EXPECT_GT(Saturation(), -100.0f);
    EXPECT_LT(Saturation(), -99.0f);
    world.StepFrames(31, Fine); // 32 frames' time: half way
    EXPECT_EQ(Saturation(), -50.0f);
    world.StepFrames(31, Fine);
    EXPECT_GT(Saturation(), -0.1f);
    // The blend now has 65 frames' time, one more than it needs, and must rest at exactly 0.
    world.StepFrames(2, Fine);
    EXPECT_EQ(Saturation(), 0.0f);
}

TEST_F(MutePhoneTest, ZeroDurationRestoresTheColourAtOnce) {
    MutePhone& mute = Phone(0);
    world.Step(Fine);
    mute.Mute();
    // Checked without another step, so Mute() itself must finish the restoration.
    EXPECT_EQ(Saturation(), 0.0f);
}

TEST_F(MutePhoneTest, SceneChangeBeforeMuteLiftsThePauseAndTheDrain) {
    MutePhone& mute = Phone();
    world.Step(Fine);
    ASSERT_TRUE(Audio().IsListenerPaused());
    // Mute() has not run, so only the component's own removal can lift the pause and restore the
    // colour.
    world.Destroy(mute.GetGameObject());
    world.Step(Fine);
    EXPECT_FALSE(Audio().IsListenerPaused());
    EXPECT_EQ(Saturation(), 0.0f);
}

TEST_F(MutePhoneTest, WithoutAColourOverrideItWarnsAndStillPausesTheSound) {
    // Emptied before the first frame, so the phone finds no colour override when it starts.
    profile.components.clear();
    MutePhone& mute = Phone();
    world.Step(Fine);
    // Counted before Mute(), because the muted line carries the same prefix and would raise the
    // count to 2.
    EXPECT_EQ(log.CountContaining("[MutePhone]"), 1);
    EXPECT_TRUE(Audio().IsListenerPaused());
    mute.Mute();
    EXPECT_FALSE(Audio().IsListenerPaused());
    EXPECT_EQ(log.Count(MutedLine), 1);
}

} // namespace
} // namespace clock_tests
