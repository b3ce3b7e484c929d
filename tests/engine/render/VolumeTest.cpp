#include "engine/render/Volume.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct VolumeTest : ::testing::Test {
    Runtime world;

    void SetUp() override {
        std::string error;
        // The gaps are deliberate. "shadows" has a value but no switch, "highlights" is left out,
        // and ColorAdjustments is inactive although its saturation switch is on, so the test can
        // see that none of these implies another.
        ASSERT_NE(world.Assets().LoadFromText("Night", R"({"type": "VolumeProfile", "components": [
            {"kind": "SplitToning", "balance": {"overrideState": true, "value": 10},
             "shadows": {"value": [0, 0, 1]}},
            {"kind": "ColorAdjustments", "active": false, "saturation": {"overrideState": true, "value": -50}}]})",
                                              &error),
                  nullptr)
            << error;
        // The disabled volume comes first, so a query that ignored the enabled flag would return
        // it.
        world.Scenes().RegisterSceneText("Office", R"({"objects": [
            {"name": "Off", "components": [{"component": "Volume", "enabled": false, "sharedProfile": "Night"}]},
            {"name": "Global", "components": [{"component": "Volume", "sharedProfile": "Night", "weight": 0.5}]},
            {"name": "Local", "components": [{"component": "Volume", "isGlobal": false, "sharedProfile": "Night"}]}]})");
        ASSERT_TRUE(world.Scenes().LoadNow("Office"));
    }
    // Gives the asset itself, not a copy, so writes through it would reach every volume that has
    // no profile of its own.
    VolumeProfile& Shared() { return *world.Assets().Load<VolumeProfile>("Night"); }
};

} // namespace

TEST_F(VolumeTest, ProfileFileReadsOverridesWithTheirSwitches) {
    auto* split = Shared().TryGet<SplitToning>();
    ASSERT_NE(split, nullptr);
    EXPECT_TRUE(split->active);
    EXPECT_TRUE(split->balance.overrideState);
    EXPECT_FLOAT_EQ(split->balance.value, 10);
    // A value in the file does not turn its switch on: the colour is read, yet the parameter stays
    // switched off.
    EXPECT_FALSE(split->shadows.overrideState);
    EXPECT_EQ(split->shadows.value, (Color{0, 0, 1, 1}));
    EXPECT_FALSE(split->highlights.overrideState);

    auto* colour = Shared().TryGet<ColorAdjustments>();
    ASSERT_NE(colour, nullptr);
    EXPECT_FALSE(colour->active);
    EXPECT_FLOAT_EQ(colour->saturation.value, -50);
    EXPECT_FALSE(colour->postExposure.overrideState);
}

TEST_F(VolumeTest, OwnProfileIsACopyMadeOnFirstUseThatLeavesTheSharedProfileUntouched) {
    Volume& volume = *Volume::FirstActive(world);
    EXPECT_EQ(volume.GetGameObject().GetName(), "Global");
    EXPECT_FALSE(volume.HasOwnProfile());
    VolumeProfile* own = volume.GetProfile();
    EXPECT_EQ(own, volume.GetProfile()); // every caller gets the same copy
    EXPECT_NE(own, volume.GetSharedProfile());

    auto* split = own->TryGet<SplitToning>();
    ASSERT_NE(split, nullptr);
    // Override stores the value and turns the switch on in one call. Assigning to value, as is
    // done for the saturation below, leaves the switch as it was.
    split->balance.Override(42);
    split->highlights.Override({1, 0.5f, 0, 1});
    own->TryGet<ColorAdjustments>()->saturation.value = -100;

    const auto* shared = Shared().TryGet<SplitToning>();
    EXPECT_FLOAT_EQ(shared->balance.value, 10);
    // The switch was turned on in the copy only, which shows that the copy is deep and does not
    // share its override objects with the asset.
    EXPECT_FALSE(shared->highlights.overrideState);
    EXPECT_FLOAT_EQ(Shared().TryGet<ColorAdjustments>()->saturation.value, -50);
    EXPECT_TRUE(split->highlights.overrideState);
    EXPECT_FALSE(split->shadows.overrideState); // untouched parameters keep their switches

    // Another volume on the same asset copies the asset, not the first volume's copy.
    Volume* local = world.Find("Local")->GetComponent<Volume>();
    // Reads 10 from the asset and not the 42 written to the first volume's copy.
    EXPECT_FLOAT_EQ(local->GetProfile()->TryGet<SplitToning>()->balance.value, 10);
}

TEST_F(VolumeTest, OverrideOfAnOwnCopyReadsAsGoneWithItsVolume) {
    Volume& volume = *Volume::FirstActive(world);
    // A Ref can be tested after its target is gone, where a plain pointer would dangle. One is
    // taken into the copy and one into the asset, to compare their lifetimes.
    Ref<SplitToning> split = volume.GetProfile()->TryGet<SplitToning>();
    Ref<SplitToning> sharedSplit = Shared().TryGet<SplitToning>();
    world.Destroy(volume.GetGameObject());
    // The world is stepped before the check, so that the destruction has taken effect.
    world.Step(1.0f / 64);
    EXPECT_FALSE(split);
    // The asset database still holds the shared profile, so an override inside it outlives any
    // volume.
    EXPECT_TRUE(sharedSplit);
}

TEST_F(VolumeTest, ActiveVolumeQueriesSkipSwitchedOffVolumes) {
    const auto active = Volume::AllActive(world);
    // Two of the three volumes are switched on, and they come back in scene order.
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[0]->GetGameObject().GetName(), "Global");
    EXPECT_FLOAT_EQ(active[0]->weight, 0.5f);
    EXPECT_FALSE(active[1]->isGlobal);
}

TEST_F(VolumeTest, VolumeWithoutSharedProfileGetsAnEmptyOwnProfile) {
    Volume& bare = world.CreateObject("Bare").AddComponent<Volume>();
    ASSERT_NE(bare.GetProfile(), nullptr);
    EXPECT_EQ(bare.GetProfile()->TryGet<SplitToning>(), nullptr);
    SplitToning& added = bare.GetProfile()->Add<SplitToning>();
    // A profile holds one override of each kind: a second Add returns the existing one. The equal
    // addresses also show that GetProfile keeps giving the same profile.
    EXPECT_EQ(&added, &bare.GetProfile()->Add<SplitToning>());
}

TEST_F(VolumeTest, ProfileFileErrorsNameTheProblem) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    // The three cases are a kind that doesn't exist, an entry with no kind at all, and a string
    // where a number belongs. The last is only required to name the field that holds the list.
    const Case cases[] = {
        {R"({"type": "VolumeProfile", "components": [{"kind": "Bloom"}]})", "unknown override kind 'Bloom'"},
        {R"({"type": "VolumeProfile", "components": [{"balance": 3}]})", "needs a \"kind\""},
        {R"({"type": "VolumeProfile", "components": [{"kind": "SplitToning", "balance": {"value": "x"}}]})",
         "components"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(world.Assets().LoadFromText("Broken", c.text, &error), nullptr);
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

// Goes through the field codec directly, so no world or asset database is needed. One override has
// a changed value and the other a changed active flag, so both levels of switch have to survive.
TEST(VolumeProfileRecord, WritesAndReadsBackTheSameOverrides) {
    VolumeProfile profile;
    profile.Add<SplitToning>().balance.Override(42);
    profile.Add<ColorAdjustments>().active = false;
    const Json written = FieldCodec<VolumeComponents>::Write(profile.components, WriteContext{});
    VolumeComponents read;
    ReadContext context;
    FieldCodec<VolumeComponents>::Read(read, written, context);
    ASSERT_FALSE(context.Failed());
    ASSERT_EQ(read.size(), 2u);
    // The list holds pointers to the base type, so the cast also checks that reading rebuilt the
    // right kind, in the order written.
    auto* split = dynamic_cast<SplitToning*>(read[0].get());
    ASSERT_NE(split, nullptr);
    EXPECT_TRUE(split->balance.overrideState);
    EXPECT_FLOAT_EQ(split->balance.value, 42);
    EXPECT_FALSE(read[1]->active);
}
