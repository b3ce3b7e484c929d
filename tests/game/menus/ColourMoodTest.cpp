/*
 * Pins down how the split-toning colour of a post-processing volume follows night and day, and how
 * a switch takes split toning away and gives it back. The blend formula and the choice of night
 * colour are called directly as static functions, without a world. The component tests build a
 * profile, a volume and a daylight object, step the world in fixed frames and read the colour back
 * from the volume's own profile. Activating the daylight object starts the day blend and
 * deactivating it starts the way back. The switch tests compare shared profiles with the volumes'
 * own ones before, during and after the switch is on.
 */
#include "MenusFixture.h"

#include "engine/platform/DataFolder.h"
#include "engine/render/Volume.h"
#include "engine/render/VolumeProfile.h"
#include "engine/scene/AssetDatabase.h"
#include "game/menus/ColourNightMood.h"
#include "game/menus/SplitToningDisable.h"

namespace menus_test {
namespace {

using engine::Color;
using game::ColourNightMood;

const Color Red{1, 0, 0, 1};
const Color Green{0, 1, 0, 1};
const Color Blue{0, 0, 1, 1};
const Color White{1, 1, 1, 1};

// A straight line between the colours, alpha included: s = 0 gives a, s = 1 gives b. Expected
// values are built with it, so any easing has to be in s already.
Color Mix(Color a, Color b, float s) {
    return {a.r + (b.r - a.r) * s, a.g + (b.g - a.g) * s, a.b + (b.b - a.b) * s, a.a + (b.a - a.a) * s};
}

// Compares with a tolerance of 1e-5 per channel, because blended channels are float sums. It is
// tight enough to notice a single frame of blending, which the next-night test depends on.
void ExpectColour(Color actual, Color expected, const std::string& what = "") {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-5f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-5f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-5f) << what;
}

// ---- Rules ----

struct BlendCase {
    // Seconds since the blend began; may lie beyond duration.
    float elapsed;
    // Seconds the blend takes. Zero or less means there is nothing to wait for: the target colour
    // holds at once and the step is finished.
    float duration;
    float share; // of the way from the start colour to the target
    bool finished;
};

class BlendRuleTest : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendRuleTest, FollowsTheSmoothStepAndSettlesAtOnceWithoutADuration) {
    const BlendCase& c = GetParam();
    const auto step = ColourNightMood::Blend(Red, Blue, c.elapsed, c.duration);
    ExpectColour(step.colour, Mix(Red, Blue, c.share));
    EXPECT_EQ(step.finished, c.finished);
}

INSTANTIATE_TEST_SUITE_P(Times, BlendRuleTest,
                         ::testing::Values(BlendCase{0, 2, 0, false}, BlendCase{0.5f, 2, 0.15625f, false},
                                           BlendCase{1, 2, 0.5f, false}, BlendCase{1.5f, 2, 0.84375f, false},
                                           BlendCase{2, 2, 1, true}, BlendCase{9, 2, 1, true},
                                           BlendCase{0, 0, 1, true}, BlendCase{0.1f, -1, 1, true}));

// Indexes start at 0, so night 1 is the second entry. With three moods, 5 is held to index 2 and
// -1 to index 0; the empty list has no index to clamp to and needs its own answer.
TEST(NightColourRule, PicksTheEntryClampedIntoTheListAndWhiteWithoutOne) {
    const std::vector<game::NightMood> moods{{"A", Red}, {"B", Green}, {"C", Blue}};
    ExpectColour(ColourNightMood::NightColour({}, 0), White, "empty");
    ExpectColour(ColourNightMood::NightColour(moods, 1), Green, "night 1");
    ExpectColour(ColourNightMood::NightColour(moods, 5), Blue, "past the end");
    ExpectColour(ColourNightMood::NightColour(moods, -1), Red, "before the start");
}

// ---- The component ----

class ColourNightMoodTest : public MenusTest {
protected:
    // Runs after the members below have been initialised, in their order of declaration. The
    // toning must be in the shared profile before the first frame, since the mood looks for it on
    // the volume.
    ColourNightMoodTest() {
        profile.Add<engine::SplitToning>();
        volume.sharedProfile = &profile;
    }

    // Builds the clock on an inactive object, so its list of day cycles is complete before
    // SetActive(true) lets the component run. Activating first would start it on an empty list.
    // Each cycle runs from hour 12 to hour 6.
    game::WorldTimer& Clock(int nights) {
        engine::GameObject& object = Object("Clock", false);
        auto& clock = object.AddComponent<game::WorldTimer>();
        for (int i = 0; i < nights; ++i) {
            game::DayCycle night;
            night.dayStartHour = 12;
            night.dayEndHour = 6;
            clock.dayCycles.push_back(night);
        }
        object.SetActive(true);
        return clock;
    }
    // Leaves postProcessVolume unset, so the mood has to find the fixture's volume in the scene by
    // itself. Fields changed after this call still count as long as no frame has been stepped.
    ColourNightMood& Mood() {
        auto& mood = world.CreateObject("Mood").AddComponent<ColourNightMood>();
        mood.nightMoods = {{"Night 1", Red}, {"Night 2", Green}, {"Night 3", Blue}};
        mood.dayTriggerObject = &day;
        return mood;
    }
    // Reads the volume's own profile, not the shared asset. The result of TryGet is dereferenced
    // unchecked, so the fixture's profile must keep its split toning.
    engine::SplitToning& Own() { return *volume.GetProfile()->TryGet<engine::SplitToning>(); }
    Color Highlights() { return Own().highlights.value; }

    engine::VolumeProfile& profile = world.Assets().Create<engine::VolumeProfile>("Mood");
    engine::Volume& volume = world.CreateObject("Volume").AddComponent<engine::Volume>();
    engine::GameObject& day = Object("Daylight", false);
};

TEST_F(ColourNightMoodTest, StartsOnTheNightColourAtOnceWithItsOverridesOn) {
    // No clock exists in this test, and the mood still settles on the first entry. The first
    // colour is set without a blend: after one frame it is exactly Red.
    Mood();
    Frames(1);
    ExpectColour(Highlights(), Red);
    EXPECT_TRUE(Own().highlights.overrideState);
    EXPECT_TRUE(Own().balance.overrideState);
    EXPECT_EQ(Own().balance.value, 42);
    // The overrides are switched on in the volume's own profile. Writing them to the shared asset
    // would leak the mood into everything else that uses it.
    EXPECT_FALSE(profile.TryGet<engine::SplitToning>()->balance.overrideState)
        << "the shared asset is untouched";
}

TEST_F(ColourNightMoodTest, DayBlendsHalfwayInHalfTheTimeAndAReversalStartsFromTheColourReached) {
    const Color dayColour = Mood().dayColour;
    Frames(1);
    day.SetActive(true);
    // 64 frames of 1/64 s make exactly 1 s of the 2 s blend, so t = 0.5 and the eased share is 0.5
    // too. This also requires the frame of the change to count towards the blend.
    Frames(64);
    const Color halfway = Mix(Red, dayColour, 0.5f);
    ExpectColour(Highlights(), halfway, "1 s into the day blend");
    day.SetActive(false);
    Frames(64);
    // The way back starts at the halfway colour and takes the full 2 s again. Starting from the
    // pure day colour would make a visible jump and fail here.
    ExpectColour(Highlights(), Mix(halfway, Red, 0.5f), "1 s into the way back");
    Frames(64);
    ExpectColour(Highlights(), Red, "back at night");
}

TEST_F(ColourNightMoodTest, TheNextNightStartsItsBlendInTheFrameOfTheChange) {
    game::WorldTimer& clock = Clock(3);
    Mood();
    Frames(1);
    ExpectColour(Highlights(), Red);
    clock.SetDay(1);
    Frames(1);
    // One frame gives t = (1/64) / 2 = 1/128 and a share of about 0.00018. That is small but well
    // above the 1e-5 tolerance, so a blend starting one frame late would still be Red and fail.
    ExpectColour(Highlights(), ColourNightMood::Blend(Red, Green, Frame, 2).colour);
    Seconds(2);
    ExpectColour(Highlights(), Green);
}

TEST_F(ColourNightMoodTest, TheBlendHoldsWhileTimeIsStopped) {
    const Color dayColour = Mood().dayColour;
    Frames(1);
    day.SetActive(true);
    // 32 frames are 0.5 s, a quarter of the blend, so the colour is caught on its way and a blend
    // that ran on would show.
    Frames(32);
    const Color held = Highlights();
    world.SetTimeScale(0);
    // Longer than the whole blend, so a mood counting unscaled time would have reached the day
    // colour by now.
    Seconds(3);
    ExpectColour(Highlights(), held);
    world.SetTimeScale(1);
    // 1.5 s of the blend remain; 2 s are enough to finish it.
    Seconds(2);
    ExpectColour(Highlights(), dayColour);
}

TEST_F(ColourNightMoodTest, NoBlendDurationSetsTheNewColourAtOnce) {
    ColourNightMood& mood = Mood();
    mood.blendDuration = 0;
    Frames(1);
    day.SetActive(true);
    Frames(1);
    ExpectColour(Highlights(), mood.dayColour);
}

struct NightCase {
    const char* name;
    // Text of the clock's save file; currentDay counts from 0.
    const char* save; // "worldsave.json"
    int nights;
    Color shown;
};

class MoodNightTest : public ColourNightMoodTest, public ::testing::WithParamInterface<NightCase> {};

// The save has to be written before the clock is activated, and the clock exists before the mood.
// The loaded night must then be the mood's very first colour, not the end of a blend from night 1.
TEST_P(MoodNightTest, TheClockStartingFirstShowsTheLoadedNightAtOnce) {
    ASSERT_TRUE(world.Data().Write(game::WorldTimer::SaveFileName, GetParam().save));
    Clock(GetParam().nights);
    Mood();
    Frames(1);
    ExpectColour(Highlights(), GetParam().shown);
}

// PastTheList has six cycles, so day 5 is a valid index for the clock, while the mood list ends at
// index 2 and supplies its last colour. Negative ends up on the first entry.
INSTANTIATE_TEST_SUITE_P(Saves, MoodNightTest,
                         ::testing::Values(NightCase{"PastTheList", R"({"currentDay": 5})", 6, Blue},
                                           NightCase{"Negative", R"({"currentDay": -1})", 3, Red},
                                           NightCase{"Second", R"({"currentDay": 1})", 3, Green}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColourNightMoodTest, EmptyMoodsMeanWhiteNights) {
    Mood().nightMoods.clear();
    Frames(1);
    ExpectColour(Highlights(), White);
}

// The volume is assigned by hand here, so the mood must stay with it rather than fall back on the
// fixture's volume, which does have split toning.
TEST_F(ColourNightMoodTest, AProfileWithoutSplitToningLeavesTheMoodInert) {
    auto& bare = world.Assets().Create<engine::VolumeProfile>("Bare");
    ColourNightMood& mood = Mood();
    mood.postProcessVolume = &world.CreateObject("Bare Volume").AddComponent<engine::Volume>();
    mood.postProcessVolume->sharedProfile = &bare;
    Frames(1);
    day.SetActive(true);
    Frames(4);
    // Still one message after five frames and a change to day: the mood gives up once instead of
    // complaining every frame.
    EXPECT_EQ(log.Count("[ColourNightMood] No Split Toning on Volume Profile."), 1);
    EXPECT_FALSE(Own().highlights.overrideState) << "the scene's other volume is not touched";
}

// With its object inactive, the volume is not found by the mood's search. This is a reported
// condition but not an error, and it is logged once over two frames.
TEST_F(ColourNightMoodTest, NoVolumeAtAllLeavesTheMoodInert) {
    volume.GetGameObject().SetActive(false);
    Mood();
    Frames(2);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.Count("[ColourNightMood] No post-processing volume in the scene."), 1);
}

// ---- Split-toning switch ----

class SplitToningDisableTest : public MenusTest {
protected:
    engine::VolumeProfile& Profile(const std::string& name, bool active) {
        auto& profile = world.Assets().Create<engine::VolumeProfile>(name);
        profile.Add<engine::SplitToning>().active = active;
        return profile;
    }
    engine::Volume& VolumeOf(const std::string& name, engine::VolumeProfile& profile) {
        auto& volume = world.CreateObject(name).AddComponent<engine::Volume>();
        volume.sharedProfile = &profile;
        return volume;
    }
    // Dereferences the toning unchecked, so it must not be asked about the "Empty" profile, which
    // has none.
    static bool Active(engine::VolumeProfile* profile) {
        return profile->TryGet<engine::SplitToning>()->active;
    }

    // Declaration order matters: the profiles are created first because the volumes below take
    // references to them. First and Second share one profile on purpose, Off starts with its
    // toning inactive, and Empty has no toning for the switch to find.
    engine::VolumeProfile& shared = Profile("Shared", true);
    engine::VolumeProfile& dim = Profile("Dim", false);
    engine::Volume& first = VolumeOf("First", shared);
    engine::Volume& second = VolumeOf("Second", shared);
    engine::Volume& off = VolumeOf("Off", dim);
    engine::Volume& empty = VolumeOf("Empty", world.Assets().Create<engine::VolumeProfile>("Empty"));
    // Inactive, so a component added to it does not switch anything until the test activates the
    // object.
    engine::GameObject& switcher = Object("Switch", false);
};

// The shared profile is reachable through two volumes. If its state were recorded a second time
// after being switched off, the record would say false and the restore would leave it off.
TEST_F(SplitToningDisableTest, TwoVolumesSharingAProfileAreSwitchedOffAndRestored) {
    auto& toggle = switcher.AddComponent<game::SplitToningDisable>();
    switcher.SetActive(true);
    EXPECT_FALSE(Active(&shared));
    EXPECT_FALSE(Active(first.GetProfile()));
    EXPECT_FALSE(Active(second.GetProfile()));
    EXPECT_FALSE(Active(&dim));
    toggle.SetEnabled(false);
    EXPECT_TRUE(Active(&shared));
    EXPECT_TRUE(Active(first.GetProfile()));
    EXPECT_TRUE(Active(second.GetProfile()));
    EXPECT_FALSE(Active(&dim)) << "back to the state it had";
    EXPECT_FALSE(Active(off.GetProfile()));
}

// The shared profile is an asset and outlives the scene, so a switch that vanished without
// restoring would leave split toning off in later scenes.
TEST_F(SplitToningDisableTest, TheSharedProfileIsRestoredWhenTheSceneGoes) {
    switcher.AddComponent<game::SplitToningDisable>();
    switcher.SetActive(true);
    ASSERT_FALSE(Active(&shared));
    Scene("Next");
    ASSERT_TRUE(world.Scenes().LoadNow("Next"));
    EXPECT_TRUE(Active(&shared));
}

TEST_F(SplitToningDisableTest, EachSwitchOnRecordsTheStatesAfresh) {
    auto& toggle = switcher.AddComponent<game::SplitToningDisable>();
    switcher.SetActive(true);
    toggle.SetEnabled(false);
    // Changes the shared asset alone. The first volume's own profile exists by now and keeps its
    // active state, which is why the two expectations at the end differ.
    shared.TryGet<engine::SplitToning>()->active = false; // someone else switches it off meanwhile
    toggle.SetEnabled(true);
    toggle.SetEnabled(false);
    EXPECT_FALSE(Active(&shared));
    EXPECT_TRUE(Active(first.GetProfile()));
}

// The switch acts on the volumes active at the moment it comes on. The shared profile stays active
// because both volumes using it are off, and the late volume because it did not exist yet.
TEST_F(SplitToningDisableTest, VolumesThatAreOffOrComeLaterAreLeftAlone) {
    engine::VolumeProfile& late = Profile("Late", true);
    first.GetGameObject().SetActive(false);
    second.GetGameObject().SetActive(false);
    switcher.AddComponent<game::SplitToningDisable>();
    switcher.SetActive(true);
    engine::Volume& later = VolumeOf("Later", late);
    EXPECT_TRUE(Active(&shared));
    EXPECT_TRUE(Active(later.GetProfile()));
}

} // namespace
} // namespace menus_test
