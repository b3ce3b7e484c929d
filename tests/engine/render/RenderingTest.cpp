#include "engine/render/Rendering.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/Material.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct RenderingTest : ::testing::Test {
    Runtime world;

    // Pastes the settings in as raw JSON, so the argument must be a complete object, "{}" at the
    // least. A failed assertion in here leaves only this helper, and the calling test runs on.
    void Load(const std::string& name, const std::string& settings) {
        world.Scenes().RegisterSceneText(name, R"({"settings": )" + settings + R"(, "objects": []})");
        ASSERT_TRUE(world.Scenes().LoadNow(name));
    }
};

} // namespace

TEST_F(RenderingTest, FogComesFromTheSceneSettingsAndResetsWithEachScene) {
    // The "physics" block is there to show that settings meant for another system don't disturb
    // the fog values.
    Load("Night",
         R"({"fog": true, "fogDensity": 0.02, "fogColor": [0, 0, 0.1], "physics": {"gravity": -9}})");
    Rendering& rendering = world.GetSystem<Rendering>(); // made after the load: still reads it
    EXPECT_TRUE(rendering.Settings().fog);
    EXPECT_FLOAT_EQ(rendering.Settings().fogDensity, 0.02f);
    EXPECT_EQ(rendering.Settings().fogColor, (Color{0, 0, 0.1f, 1}));

    // A run-time change that the next load must discard. "Day" names no density, so the result is
    // the default, neither this 0.04 nor the 0.02 of "Night".
    rendering.Settings().fogDensity = 0.04f;
    Load("Day", "{}");
    EXPECT_FALSE(rendering.Settings().fog);
    // Compared with a fresh RenderSettings, so the default can be retuned without touching this
    // test.
    EXPECT_FLOAT_EQ(rendering.Settings().fogDensity, RenderSettings{}.fogDensity);
}

TEST_F(RenderingTest, BadSceneSettingWarnsAndKeepsTheDefault) {
    // Creates the system before the load, so that the settings are read while the log is being
    // captured.
    world.GetSystem<Rendering>();
    LogCapture log;
    Load("Odd", R"({"fog": "yes", "fogDensity": 0.03})");
    const RenderSettings& settings = world.GetSystem<Rendering>().Settings();
    // Only the faulty field falls back: a string is no boolean, so fog stays off, while the
    // density beside it is still taken.
    EXPECT_FALSE(settings.fog);
    EXPECT_FLOAT_EQ(settings.fogDensity, 0.03f);
    EXPECT_EQ(log.CountContaining("scene 'Odd', settings 'fog'"), 1);
}

TEST_F(RenderingTest, RenderScaleAndFeaturesAreKeptAcrossASceneLoad) {
    Rendering& rendering = world.GetSystem<Rendering>();
    EXPECT_TRUE(rendering.IsDefaultPipeline());
    EXPECT_FLOAT_EQ(rendering.GetRenderScale(), 1);
    // The default pipeline comes with both of these features switched on.
    EXPECT_TRUE(rendering.IsFeatureActive("ScreenSpaceAmbientOcclusion"));
    EXPECT_TRUE(rendering.IsFeatureActive("FullScreenPassRendererFeature"));

    rendering.SetRenderScale(0.6f);
    EXPECT_TRUE(rendering.SetFeatureActive("ScreenSpaceAmbientOcclusion", false));
    Load("Next", "{}");
    EXPECT_FLOAT_EQ(rendering.GetRenderScale(), 0.6f);
    EXPECT_FALSE(rendering.IsFeatureActive("ScreenSpaceAmbientOcclusion"));
    EXPECT_TRUE(rendering.IsFeatureActive("FullScreenPassRendererFeature"));
    // The internal size is the screen size times the scale: 1920 * 0.6 = 1152 and 1080 * 0.6 =
    // 648.
    EXPECT_EQ(rendering.InternalWidth(), 1152);
    EXPECT_EQ(rendering.InternalHeight(), 648);
}

TEST_F(RenderingTest, PipelineAssetOfTheProjectIsTheActiveOne) {
    std::string error;
    // "Blur" leaves out "active" and must come up switched on. Both features share one kind but
    // have names of their own, so each can be addressed alone or both together.
    ASSERT_NE(world.Assets().LoadFromText("RenderPipeline",
                                          R"({"type": "RenderPipelineAsset", "renderScale": 0.8,
        "features": [{"name": "Outline", "kind": "FullScreenPassRendererFeature", "active": false},
                     {"name": "Blur", "kind": "FullScreenPassRendererFeature"}]})",
                                          &error),
              nullptr)
        << error;
    Rendering& rendering = world.GetSystem<Rendering>();
    // The same address means that the system works on the asset itself and not on a copy, so
    // changes made through either are seen by both.
    EXPECT_EQ(&rendering.GetPipeline(), world.Assets().Load<RenderPipelineAsset>("RenderPipeline"));
    EXPECT_FALSE(rendering.IsDefaultPipeline());
    EXPECT_FLOAT_EQ(rendering.GetRenderScale(), 0.8f);
    EXPECT_FALSE(rendering.IsFeatureActive("Outline"));
    EXPECT_TRUE(rendering.IsFeatureActive("Blur"));
    // By kind: every feature of that kind.
    rendering.SetFeatureActive("FullScreenPassRendererFeature", true);
    EXPECT_TRUE(rendering.IsFeatureActive("Outline"));
    // The list by field name, in file order, as settings code reaches it.
    auto* features = FindField<std::vector<RendererFeature>>(rendering.GetPipeline(),
                                                             TypeOf<RenderPipelineAsset>(), "features");
    ASSERT_NE(features, nullptr);
    ASSERT_EQ(features->size(), 2u);
    EXPECT_EQ((*features)[1].name, "Blur");
    (*features)[1].SetActive(false);
    // The switch was written straight into the list, past the Rendering system, and still shows
    // here, so no separate copy of the state may be kept.
    EXPECT_FALSE(rendering.IsFeatureActive("Blur"));
    EXPECT_FALSE(rendering.IsFeatureActive("ScreenSpaceAmbientOcclusion")); // this pipeline has none
}

TEST_F(RenderingTest, PipelineAssetOfTheWrongTypeWarnsAndTheDefaultsApply) {
    // The name is right but the type is not, so a lookup by name alone would accept it.
    world.Assets().Create<Material>(Rendering::PipelineAssetName);
    LogCapture log;
    Rendering& rendering = world.GetSystem<Rendering>();
    EXPECT_TRUE(rendering.IsDefaultPipeline());
    EXPECT_EQ(log.CountContaining("Render pipeline asset 'RenderPipeline' not used"), 1);
}

TEST_F(RenderingTest, OutOfRangeRenderScaleIsClampedAndUnknownFeatureWarns) {
    Rendering& rendering = world.GetSystem<Rendering>();
    LogCapture log;
    struct Case {
        float asked;
        float kept;
    };
    // The scale is held between 0.1 and 2, so 0.01 becomes 0.1 and 5 becomes 2. The value in range
    // comes last because the next check needs 0.5 as the scale in force.
    for (const Case c : {Case{0.01f, 0.1f}, Case{5, 2}, Case{0.5f, 0.5f}}) {
        rendering.SetRenderScale(c.asked);
        EXPECT_FLOAT_EQ(rendering.GetRenderScale(), c.kept);
    }
    // NaN fails every comparison and so can't be clamped to either end; the previous scale is
    // kept.
    rendering.SetRenderScale(std::nanf(""));
    EXPECT_FLOAT_EQ(rendering.GetRenderScale(), 0.5f);
    // One warning each for 0.01, 5 and NaN, and none for 0.5.
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 3);

    // The return value reports whether a feature was found, so an unknown name gives false even
    // when asked to switch it off.
    EXPECT_FALSE(rendering.SetFeatureActive("Bloom", false));
    EXPECT_EQ(log.Count("The render pipeline has no renderer feature 'Bloom'"), 1);
    EXPECT_FALSE(rendering.IsFeatureActive("Bloom"));
}
