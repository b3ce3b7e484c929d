#include "engine/render/Renderer.h"
#include "engine/render/Light.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct RendererTest : ::testing::Test {
    Runtime world;

    // The material goes in before the scene, so that the name "Skin" has an asset to resolve to.
    void SetUp() override {
        std::string error;
        ASSERT_NE(world.Assets().LoadFromText(
                      "Skin", R"({"type": "Material", "color": [1, 0, 0], "floats": {"_Intensity": 0.25}})",
                      &error),
                  nullptr)
            << error;
        // "Body" uses the same asset in two slots to show that copies are made by slot, not by
        // asset. "Ghost" starts switched off.
        world.Scenes().RegisterSceneText("Room", R"({"objects": [
            {"name": "Body", "components": [{"component": "MeshRenderer", "materials": ["Skin", "Skin"]}]},
            {"name": "Ghost", "components": [{"component": "SkinnedMeshRenderer", "enabled": false,
                                              "materials": ["Skin"]}]},
            {"name": "Lamp", "components": [{"component": "Light", "intensity": 2.5, "range": 4,
                                             "color": [1, 0.5, 0]}]}]})");
        ASSERT_TRUE(world.Scenes().LoadNow("Room"));
    }
    // Looks the object up on each call, so it also finds the new "Body" after a scene load, when
    // an earlier reference would be stale. Asking for the base type Renderer finds the
    // MeshRenderer.
    Renderer& Body() { return *world.Find("Body")->GetComponent<Renderer>(); }
};

} // namespace

TEST_F(RendererTest, OwnMaterialIsACopyMadeOnFirstUseAndTheSharedAssetKeepsItsValues) {
    Renderer& body = Body();
    Material* shared = body.GetSharedMaterial();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetName(), "Skin");
    // Reading the shared material must not make a copy; only asking for an own one does.
    EXPECT_FALSE(body.HasOwnMaterials());

    Material* own = body.GetMaterial();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own, body.GetMaterial()); // the same copy from then on
    EXPECT_EQ(own->GetName(), "Skin (Instance)");
    EXPECT_FLOAT_EQ(own->GetFloat("_Intensity"), 0.25f);
    // The file gives three colour numbers, and alpha is filled in as 1.
    EXPECT_EQ(own->GetColor(), (Color{1, 0, 0, 1}));

    // Written to the copy only: the asset must still say 0.25 on the next line.
    own->SetFloat("_Intensity", 1);
    EXPECT_FLOAT_EQ(shared->GetFloat("_Intensity"), 0.25f);
    // Asking for the whole list fills the slots not yet copied and keeps the copy that slot 0
    // already has.
    const auto copies = body.GetMaterials();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0], own);
    EXPECT_NE(copies[1], own); // each slot has its own copy, even of the same asset
}

TEST_F(RendererTest, SharedMaterialWrittenInOneSceneKeepsItsValueInTheNext) {
    // This writes to the asset, which stays in the asset database while the scene's objects are
    // replaced. A copy made later therefore starts from 1, not from the 0.25 in the material text.
    Body().GetSharedMaterial()->SetFloat("_Intensity", 1);
    ASSERT_TRUE(world.Scenes().LoadNow("Room"));
    Renderer& reloaded = Body();
    EXPECT_FLOAT_EQ(reloaded.GetSharedMaterial()->GetFloat("_Intensity"), 1);
    EXPECT_FLOAT_EQ(reloaded.GetMaterial()->GetFloat("_Intensity"), 1);
}

TEST_F(RendererTest, MaterialParametersByName) {
    Material& m = world.Assets().Create<Material>("Blank");
    EXPECT_FALSE(m.HasProperty("_Glow"));
    // A parameter nobody has set reads as 0, and a missing colour as a default Color, so
    // HasProperty is the way to tell unset from zero.
    EXPECT_EQ(m.GetFloat("_Glow"), 0);
    m.SetFloat("_Glow", 3);
    m.SetColor("_Tint", {0, 1, 0, 1});
    EXPECT_TRUE(m.HasProperty("_Glow"));
    EXPECT_TRUE(m.HasProperty("_Tint"));
    EXPECT_EQ(m.GetColor("_Tint"), (Color{0, 1, 0, 1}));
    EXPECT_EQ(m.GetColor("_Missing"), Color{});
}

TEST_F(RendererTest, EnabledFlagIsVisibilityAndSkinnedRenderersAreRenderersToo) {
    EXPECT_TRUE(Body().IsVisible());
    Body().SetEnabled(false);
    EXPECT_FALSE(Body().IsVisible());

    // The lookup by base type also finds the skinned kind, while GetType still reports the
    // concrete class.
    Renderer* ghost = world.Find("Ghost")->GetComponent<Renderer>();
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(ghost->IsSkinned());
    EXPECT_FALSE(Body().IsSkinned());
    // Hidden from the start, because the scene text sets "enabled" to false.
    EXPECT_FALSE(ghost->IsVisible());
    EXPECT_EQ(ghost->GetType().name, "SkinnedMeshRenderer");
}

TEST_F(RendererTest, LightReadsItsValuesAndIsOnWhileEnabled) {
    Light* lamp = world.Find("Lamp")->GetComponent<Light>();
    ASSERT_NE(lamp, nullptr);
    EXPECT_FLOAT_EQ(lamp->intensity, 2.5f);
    EXPECT_FLOAT_EQ(lamp->range, 4);
    EXPECT_EQ(lamp->color, (Color{1, 0.5f, 0, 1}));
    EXPECT_TRUE(lamp->IsOn());
    lamp->SetEnabled(false);
    EXPECT_FALSE(lamp->IsOn());
}

TEST_F(RendererTest, MaterialFileWithAWrongValueFailsWithAMessage) {
    std::string error;
    EXPECT_EQ(world.Assets().LoadFromText("Bad", R"({"type": "Material", "floats": {"_X": "high"}})", &error),
              nullptr);
    // The message has to carry both the asset's name and the field at fault, so that a broken file
    // can be found from the log alone.
    EXPECT_NE(error.find("Bad"), std::string::npos) << error;
    EXPECT_NE(error.find("floats"), std::string::npos) << error;
}
