#include "engine/audio/AudioSource.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float Frame = 1.0f / 64.0f; // exact in binary, so clip ends land on known frames

struct AudioSourceTest : ::testing::Test {
    Runtime world;
    // The world has to be declared above the clips, because members are initialised in order and
    // Clip creates its assets in that world. At 64 frames a second this clip lasts 64 frames and
    // the next one 16.
    AudioClip& second = Clip("Second", 1.0f);
    AudioClip& blip = Clip("Blip", 0.25f);

    AudioClip& Clip(std::string name, float length) {
        AudioClip& clip = world.Assets().Create<AudioClip>(std::move(name));
        clip.length = length;
        return clip;
    }
    // The clip may be left null, which gives a source with nothing to play on its own but still
    // able to take one-shots.
    AudioSource& Source(const std::string& name, AudioClip* clip = nullptr) {
        AudioSource& source = world.CreateObject(name).AddComponent<AudioSource>();
        source.clip = clip;
        return source;
    }
    Audio& Service() { return world.GetSystem<Audio>(); }
};

} // namespace

TEST_F(AudioSourceTest, IsPlayingFollowsClipLengthPitchAndLoop) {
    struct Case {
        bool loop;
        float pitch;
        int lastPlayingFrame; // the clip still plays after this many frames, and has ended one frame later
    };
    // Duration is length divided by pitch. At pitch 2 the 1 s clip lasts 0.5 s, or 32 frames, so
    // it still plays after 31; at pitch 0.5 it lasts 128 frames.
    const Case cases[] = {{false, 1, 63}, {false, 2, 31}, {false, 0.5f, 127}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch);
        AudioSource& source = Source("Speaker", &second);
        source.pitch = c.pitch;
        source.Play();
        world.StepFrames(c.lastPlayingFrame, Frame);
        EXPECT_TRUE(source.IsPlaying());
        world.StepFrames(1, Frame);
        EXPECT_FALSE(source.IsPlaying());
        EXPECT_EQ(source.time, 0);
    }

    AudioSource& looping = Source("Loop", &second);
    looping.loop = true;
    looping.Play();
    // These 336 frames are 5.25 s, so the clip has wrapped five times and stands at 0.25 s.
    world.StepFrames(64 * 5 + 16, Frame);
    EXPECT_TRUE(looping.IsPlaying());
    EXPECT_FLOAT_EQ(looping.time, 0.25f);
}

TEST_F(AudioSourceTest, PlaysInRealTimeWhileTheTimeScaleIsZero) {
    AudioSource& source = Source("Speaker", &second);
    world.SetTimeScale(0);
    source.Play();
    // The 64 frames are exactly one clip length of unscaled time. If the source followed scaled
    // time it would not have moved and would still be playing.
    world.StepFrames(64, Frame);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsAClipThatIsAlreadyPlaying) {
    AudioSource& source = Source("Speaker", &second);
    source.Play();
    world.StepFrames(48, Frame);
    source.Play();
    EXPECT_EQ(source.time, 0);
    // Counted from the restart at frame 48, the clip ends at frame 112. Without the restart it
    // would have ended at frame 64. Both starts are in the play list.
    world.StepFrames(63, Frame);
    EXPECT_TRUE(source.IsPlaying()); // 111 frames after the first start
    world.StepFrames(1, Frame);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Service().Plays().size(), 2u);
}

TEST_F(AudioSourceTest, OneShotsOverlapWithoutTouchingTheMainClip) {
    AudioSource& source = Source("Speaker", &second);
    source.PlayOneShot(&blip, 0.5f);
    // The first one-shot runs over frames 0 to 16 and the second over 8 to 24, so the counts after
    // 8, 16 and 24 frames are 2, 1 and 0.
    world.StepFrames(8, Frame);
    source.PlayOneShot(&blip);
    EXPECT_EQ(source.OneShotCount(), 2u);
    EXPECT_FALSE(source.IsPlaying());
    world.StepFrames(8, Frame); // the first has run its 0.25 s
    EXPECT_EQ(source.OneShotCount(), 1u);
    world.StepFrames(8, Frame);
    EXPECT_EQ(source.OneShotCount(), 0u);

    const auto& plays = Service().Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].source, "Speaker");
    EXPECT_EQ(plays[0].clip, "Blip");
    EXPECT_TRUE(plays[0].oneShot);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
}

TEST_F(AudioSourceTest, OneShotVoicesAreCappedPerSource) {
    AudioSource& source = Source("Speaker");
    // A 1 s clip started every frame would pile up to about 64 voices without a cap. The play list
    // still records all 200 calls, so the cap limits voices and not what is logged.
    for (int frame = 0; frame < 200; ++frame) {
        source.PlayOneShot(&second); // one per frame, as a lit flash does
        world.Step(Frame);
    }
    EXPECT_EQ(source.OneShotCount(), AudioSource::MaxOneShots);
    EXPECT_EQ(Service().Plays().size(), 200u);
}

TEST_F(AudioSourceTest, StopSilencesTheClipAndItsOneShots) {
    AudioSource& source = Source("Speaker", &second);
    source.Play();
    source.PlayOneShot(&blip);
    source.PlayOneShot(&second);
    // After one frame none of the three sounds has reached its end, so the empty state below can
    // only come from Stop.
    world.Step(Frame);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.OneShotCount(), 0u);
    EXPECT_FALSE(source.HasVoices());
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceUntilUnPause) {
    AudioSource& source = Source("Speaker", &second);
    source.Play();
    source.PlayOneShot(&blip);
    world.StepFrames(8, Frame);
    source.Pause();
    // Far longer than the clip, so a source that kept running would have ended. The main clip
    // stays at 8/64 = 0.125 s and the one-shot keeps its voice; 56 frames of the clip are left
    // after UnPause.
    world.StepFrames(500, Frame);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FLOAT_EQ(source.time, 0.125f);
    EXPECT_EQ(source.OneShotCount(), 1u);
    source.UnPause();
    world.StepFrames(55, Frame);
    EXPECT_TRUE(source.IsPlaying());
    world.StepFrames(1, Frame);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, ListenerPauseHoldsSourcesInSilenceExceptThoseThatIgnoreIt) {
    AudioSource& held = Source("Held", &second);
    AudioSource& ignoring = Source("Ignoring", &second);
    ignoring.ignoreListenerPause = true;
    held.Play();
    ignoring.Play();
    world.StepFrames(32, Frame);

    Service().SetListenerPaused(true);
    // A one-shot asked for during the pause gets a voice but does not advance: it is still there
    // after 200 frames, and gone within the 31 frames after the pause lifts.
    held.PlayOneShot(&blip);
    world.StepFrames(200, Frame);
    EXPECT_TRUE(held.IsPlaying()); // still in place, silent
    EXPECT_FALSE(held.IsAudible());
    EXPECT_FLOAT_EQ(held.time, 0.5f);
    EXPECT_EQ(held.OneShotCount(), 1u);
    EXPECT_FALSE(ignoring.IsPlaying()); // played on to its end

    Service().SetListenerPaused(false);
    EXPECT_TRUE(held.IsAudible());
    // The held clip stopped at frame 32 of 64, so it plays for 31 more frames and ends on the
    // next.
    world.StepFrames(31, Frame);
    EXPECT_TRUE(held.IsPlaying());
    EXPECT_EQ(held.OneShotCount(), 0u);
    world.StepFrames(1, Frame);
    EXPECT_FALSE(held.IsPlaying());
}

TEST_F(AudioSourceTest, SourceStartedDuringTheListenerPauseStartsWhenItLifts) {
    Service().SetListenerPaused(true);
    world.Scenes().RegisterSceneText("Office", R"({"objects": [
        {"name": "Ambience", "components": [{"component": "AudioSource", "clip": "Second", "volume": 0.4}]}]})");
    ASSERT_TRUE(world.Scenes().LoadNow("Office"));
    auto* source = world.Find("Ambience")->GetComponent<AudioSource>();
    // The scene text says nothing of playOnAwake, yet a play is recorded, so a loaded source
    // starts by default. The record is made at once and marked as held, while the clip's time
    // stays at 0.
    world.StepFrames(100, Frame);
    EXPECT_FALSE(source->IsAudible());
    EXPECT_EQ(source->time, 0);
    ASSERT_EQ(Service().Plays().size(), 1u);
    EXPECT_TRUE(Service().Plays()[0].heldByPause);
    EXPECT_FLOAT_EQ(Service().Plays()[0].volume, 0.4f);

    Service().SetListenerPaused(false);
    EXPECT_TRUE(source->IsAudible());
    // Nothing was used up while waiting, so the full 64 frames are needed to reach the end.
    world.StepFrames(64, Frame);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, ListenerPauseIsKeptAcrossSceneLoads) {
    Service().SetListenerPaused(true);
    world.Scenes().RegisterSceneText("Empty", R"({"objects": []})");
    ASSERT_TRUE(world.Scenes().LoadNow("Empty"));
    EXPECT_TRUE(Service().IsListenerPaused());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenSwitchedOnAndSwitchingOffStops) {
    struct Case {
        bool playOnAwake;
        bool playsOnSwitchOn;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.playOnAwake);
        GameObject& object = world.CreateObject("Radio");
        // The object is off before the component is added, so the clip and playOnAwake are set
        // before the source is first switched on.
        object.SetActive(false);
        AudioSource& source = object.AddComponent<AudioSource>();
        source.clip = &second;
        source.playOnAwake = c.playOnAwake;
        world.Step(Frame);
        EXPECT_FALSE(source.IsPlaying());
        object.SetActive(true);
        EXPECT_EQ(source.IsPlaying(), c.playsOnSwitchOn);
        // Started by hand so that the case without playOnAwake also has something for switching
        // off to stop.
        source.Play();
        source.PlayOneShot(&blip);
        object.SetActive(false);
        EXPECT_FALSE(source.IsPlaying());
        EXPECT_EQ(source.OneShotCount(), 0u);
    }
}

TEST_F(AudioSourceTest, PlayClipAtPointOutlivesItsCallerAndEndsWithItsClip) {
    GameObject& caller = world.CreateObject("Pickup");
    // Kept as a Ref because the helper object is destroyed when its clip ends, and the Ref then
    // reads empty where a plain reference would dangle.
    Ref<AudioSource> played = PlayClipAtPoint(world, &second, {1, 2, 3}, 0.7f);
    world.Destroy(caller);
    world.Step(Frame);
    ASSERT_TRUE(played);
    EXPECT_TRUE(played->IsPlaying());
    EXPECT_EQ(played->GetGameObject().GetName(), "One shot audio");
    EXPECT_EQ(played->GetTransform().GetPosition(), Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(played->spatialBlend, 1);
    EXPECT_FLOAT_EQ(Service().Plays().back().volume, 0.7f);

    Service().SetListenerPaused(true); // held like any other source
    world.StepFrames(200, Frame);
    ASSERT_TRUE(played);
    Service().SetListenerPaused(false);
    // With the one frame before the pause this makes 63 frames of play, so the object must still
    // exist. Two more take it past the clip's 64 frames and leave room for the removal.
    world.StepFrames(62, Frame);
    EXPECT_TRUE(played);
    world.StepFrames(2, Frame);
    EXPECT_FALSE(played);
    EXPECT_EQ(world.Find("One shot audio"), nullptr);
}

TEST_F(AudioSourceTest, MissingClipsAndSwitchedOffSourcesWarnAndPlayNothing) {
    LogCapture log;
    AudioSource& empty = Source("Empty");
    empty.Play();
    // The repeated call must not add a second warning, hence the count of 1 below.
    empty.Play();
    EXPECT_EQ(log.Count("AudioSource on 'Empty' has no clip to play"), 1);
    empty.PlayOneShot(nullptr);
    EXPECT_EQ(log.Count("AudioSource on 'Empty': PlayOneShot was given no clip"), 1);
    EXPECT_FALSE(PlayClipAtPoint(world, nullptr, {0, 0, 0}));
    EXPECT_EQ(log.Count("PlayClipAtPoint was given no clip"), 1);

    AudioSource& off = Source("Off", &second);
    off.SetEnabled(false);
    off.Play();
    EXPECT_FALSE(off.IsPlaying());
    EXPECT_EQ(log.Count("AudioSource on 'Off' is switched off; Play ignored"), 1);
    // None of the refused calls above may leave an entry in the play list.
    EXPECT_TRUE(Service().Plays().empty());
}
