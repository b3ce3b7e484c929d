#include "desktop/render/FrameBuilder.h"
#include "desktop/render/Meshes.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/Rendering.h"
#include "engine/render/Volume.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using namespace engine;
using desktop::render::BuildFrame;
using desktop::render::Frame;

namespace {

// No GL at all: the walk from the engine's state into a frame description.
struct FrameBuilderTest : ::testing::Test {
    Runtime world;

    // The game's components make the rendering service; the frame only reads it.
    FrameBuilderTest() { world.GetSystem<Rendering>(); }

    void Load(const std::string& objects) {
        world.Scenes().RegisterSceneText("Frame", R"({"objects": )" + objects + "}");
        LoadStatus loaded = world.Scenes().LoadNow("Frame");
        ASSERT_TRUE(loaded) << loaded.message;
    }
};

} // namespace

TEST_F(FrameBuilderTest, VisibleRenderersWithAMeshAreDrawnAndNoMaterialCopyIsMade) {
    std::string error;
    ASSERT_TRUE(world.Assets().LoadFromText("Red", R"({"type": "Material", "color": [1, 0, 0]})", &error))
        << error;
    Load(R"([
        {"name": "Shown", "position": [1, 2, 3], "components": [{"component": "MeshRenderer", "mesh": "Cube", "materials": ["Red"]}]},
        {"name": "Meshless", "components": [{"component": "MeshRenderer", "materials": ["Red"]}]},
        {"name": "Hidden", "active": false, "components": [{"component": "MeshRenderer", "mesh": "Sphere"}]},
        {"name": "Parent", "position": [10, 0, 0], "scale": [2, 2, 2], "children": [
            {"name": "Child", "position": [1, 0, 0], "components": [{"component": "MeshRenderer", "mesh": "Capsule"}]}]}
    ])");
    auto* shown = world.Find("Shown")->GetComponent<Renderer>();
    Frame frame = BuildFrame(world, 64, 32);
    ASSERT_EQ(frame.items.size(), 2u);
    EXPECT_EQ(frame.items[0].mesh, desktop::render::Mesh::Cube);
    EXPECT_EQ(frame.items[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(Vec3(frame.items[0].model[3]), Vec3(1, 2, 3));
    EXPECT_EQ(Vec3(frame.items[1].model[3]), Vec3(12, 0, 0)); // the parent's scale carries the child
    EXPECT_FALSE(shown->HasOwnMaterials());

    // A renderer's own copy is what is drawn once it has one; the shared asset stays as it is.
    shown->GetMaterial()->SetColor({0, 1, 0, 1});
    EXPECT_EQ(BuildFrame(world, 64, 32).items[0].color, (Color{0, 1, 0, 1}));
    shown->SetEnabled(false);
    EXPECT_EQ(BuildFrame(world, 64, 32).items.size(), 1u);
}

TEST_F(FrameBuilderTest, LightsCarryTypeColourTimesIntensityAndTheirCone) {
    Load(R"([{"name": "Spot", "rotation": [90, 0, 0], "components": [
        {"component": "Light", "type": "Spot", "intensity": 2, "color": [1, 0.5, 0], "spotAngle": 60, "range": 7}]},
        {"name": "Off", "components": [{"component": "Light", "enabled": false}]}])");
    const Frame frame = BuildFrame(world, 64, 32);
    ASSERT_EQ(frame.lights.size(), 1u);
    EXPECT_EQ(frame.lights[0].kind, desktop::render::LightKind::Spot);
    EXPECT_EQ(frame.lights[0].color, (Color{2, 1, 0, 1}));
    EXPECT_NEAR(frame.lights[0].cosHalfAngle, std::cos(glm::radians(30.0f)), 1e-5f);
    EXPECT_NEAR(frame.lights[0].direction.y, -1, 1e-5f); // pitched down
    EXPECT_FLOAT_EQ(frame.lights[0].range, 7);
}

TEST_F(FrameBuilderTest, ALightsBounceBrightensTheAmbientAndTheFogOnlyWhileTheLightIsOn) {
    world.Scenes().RegisterSceneText("Room", R"({"settings": {"fog": true, "fogColor": [0.01, 0.01, 0.01],
        "ambientLight": [0.02, 0.02, 0.02]}, "objects": [
        {"name": "Lamps", "children": [{"name": "Lamp", "components": [
            {"component": "Light", "intensity": 2, "color": [1, 0.5, 0], "bounce": 0.1}]}]},
        {"name": "Plain", "components": [{"component": "Light", "intensity": 3}]}]})");
    ASSERT_TRUE(world.Scenes().LoadNow("Room"));
    const auto near = [](Color a, Color b) {
        return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f;
    };
    Frame frame = BuildFrame(world, 8, 8);
    EXPECT_TRUE(near(frame.ambient, {0.22f, 0.12f, 0.02f, 1}));
    EXPECT_TRUE(near(frame.fog.color, {0.21f, 0.11f, 0.01f, 1}));
    EXPECT_TRUE(near(frame.clearColor, frame.fog.color));

    world.Find("Lamps")->SetActive(false); // a power-out
    frame = BuildFrame(world, 8, 8);
    EXPECT_TRUE(near(frame.ambient, {0.02f, 0.02f, 0.02f, 1}));
    EXPECT_TRUE(near(frame.clearColor, {0.01f, 0.01f, 0.01f, 1}));
}

TEST_F(FrameBuilderTest, VolumesBlendTheirOverridesByWeightInPriorityOrderWithoutCopyingProfiles) {
    std::string error;
    ASSERT_TRUE(world.Assets().LoadFromText("Mood", R"({"type": "VolumeProfile", "components": [
        {"kind": "ColorAdjustments", "saturation": {"overrideState": true, "value": -100},
         "contrast": {"overrideState": false, "value": 50}}]})",
                                            &error))
        << error;
    ASSERT_TRUE(world.Assets().LoadFromText("Warm", R"({"type": "VolumeProfile", "components": [
        {"kind": "SplitToning", "highlights": {"overrideState": true, "value": [1, 0.5, 0]}}]})",
                                            &error))
        << error;
    Load(
        R"([{"name": "Half", "components": [{"component": "Volume", "sharedProfile": "Mood", "weight": 0.5, "priority": 1}]},
             {"name": "Tone", "components": [{"component": "Volume", "sharedProfile": "Warm"}]}])");
    const auto post = BuildFrame(world, 8, 8).post;
    EXPECT_FLOAT_EQ(post.saturation, -50);
    EXPECT_FLOAT_EQ(post.contrast, 0); // not overridden
    EXPECT_TRUE(post.splitToning);
    EXPECT_EQ(post.highlights, (Color{1, 0.5f, 0, 1}));
    EXPECT_FALSE(world.Find("Half")->GetComponent<Volume>()->HasOwnProfile());

    // The volume's own copy, once made, is the one drawn.
    world.Find("Half")->GetComponent<Volume>()->GetProfile()->TryGet<ColorAdjustments>()->saturation.value =
        100;
    EXPECT_FLOAT_EQ(BuildFrame(world, 8, 8).post.saturation, 50);
}

TEST(FrameBuilder, AWorldWithoutTheRenderingServiceDrawsItsDefaultsAndStaysWithoutIt) {
    Runtime world;
    world.Scenes().RegisterSceneText(
        "Foggy",
        R"({"settings": {"fog": true, "fogDensity": 0.04, "ambientLight": [1, 0, 0]}, "objects": []})");
    ASSERT_TRUE(world.Scenes().LoadNow("Foggy"));
    const Frame frame = BuildFrame(std::as_const(world), 101, 50);
    EXPECT_FALSE(frame.fog.on);
    EXPECT_EQ(frame.ambient, RenderSettings{}.ambientLight);
    EXPECT_EQ(frame.SceneWidth(), 101);
    EXPECT_EQ(world.FindSystem<Rendering>(), nullptr);
}

TEST_F(FrameBuilderTest, PipelineSettingsAndFogComeFromTheRenderingService) {
    world.Scenes().RegisterSceneText(
        "Foggy", R"({"settings": {"fog": true, "fogDensity": 0.04, "fogColor": [0, 0, 1]}, "objects": []})");
    ASSERT_TRUE(world.Scenes().LoadNow("Foggy"));
    Rendering& rendering = world.GetSystem<Rendering>();
    rendering.SetRenderScale(0.5f);
    rendering.SetFeatureActive("ScreenSpaceAmbientOcclusion", false);
    const Frame frame = BuildFrame(world, 101, 50);
    EXPECT_TRUE(frame.fog.on);
    EXPECT_FLOAT_EQ(frame.fog.density, 0.04f);
    EXPECT_EQ(frame.SceneWidth(), 51);
    EXPECT_EQ(frame.SceneHeight(), 25);
    EXPECT_FALSE(frame.ambientOcclusion);
    EXPECT_TRUE(frame.fullScreenPass);
    EXPECT_FALSE(frame.camera.present);
}

TEST_F(FrameBuilderTest, AScaledCanvasDrawsItsLabelsAtItsScale) {
    world.App().screenWidth = 960;
    world.App().screenHeight = 540;
    Load(
        R"([{"name": "Canvas", "components": [{"component": "RectTransform"}, {"component": "Canvas"},
            {"component": "CanvasScaler", "matchWidthOrHeight": 0.5}], "children": [
        {"name": "Label", "components": [
            {"component": "RectTransform", "sizeDelta": [400, 60]},
            {"component": "Text", "text": "Night 1", "fontSize": 32}]}]}])");
    world.Step(1.0f / 64);
    const Frame frame = BuildFrame(world, 1920, 1080);
    ASSERT_EQ(frame.screenUi.size(), 1u);
    const auto& label = frame.screenUi[0];
    EXPECT_FLOAT_EQ(label.fontSize, 32); // half the reference size in the window, twice that on the output
    EXPECT_EQ(label.size, Vec2(400, 60));
}

TEST_F(FrameBuilderTest, ScreenUiIsScaledFromTheScreenToTheOutputAndKeepsItsFill) {
    world.App().screenWidth = 200;
    world.App().screenHeight = 100;
    Load(
        R"([{"name": "Canvas", "components": [{"component": "RectTransform"}, {"component": "Canvas"}], "children": [
        {"name": "Bar", "components": [
            {"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [20, 10], "sizeDelta": [100, 20]},
            {"component": "Image", "color": [1, 1, 1, 1], "fillAmount": 0.5}]}]}])");
    world.Step(1.0f / 64);
    const Frame frame = BuildFrame(world, 400, 200);
    ASSERT_EQ(frame.screenUi.size(), 1u);
    const auto& bar = frame.screenUi[0];
    EXPECT_EQ(bar.corners[0], Vec3(40, 20, 0));
    EXPECT_EQ(bar.corners[2], Vec3(140, 60, 0)); // half of 200 pixels wide
}

TEST_F(FrameBuilderTest, ASwitchedOffNestedCanvasHidesItsTreeAndTheRestOfItsCanvasStillDraws) {
    Load(
        R"([{"name": "Canvas", "components": [{"component": "RectTransform"}, {"component": "Canvas"}], "children": [
        {"name": "Shown", "components": [{"component": "RectTransform"}, {"component": "Image"}]},
        {"name": "Nested", "components": [{"component": "RectTransform"}, {"component": "Canvas"}], "children": [
            {"name": "Inside", "components": [{"component": "RectTransform"}, {"component": "Image"}]}]}]}])");
    world.Step(1.0f / 64);
    EXPECT_EQ(BuildFrame(world, 64, 32).screenUi.size(), 2u);
    world.Find("Canvas/Nested")->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(BuildFrame(world, 64, 32).screenUi.size(), 1u);
}

TEST_F(FrameBuilderTest, SlidersAndTogglesDrawTheirStateOverTheirPlate) {
    world.App().screenWidth = 400;
    world.App().screenHeight = 200;
    const auto at = [](int x, int y, int w, int h) {
        return std::string(
                   R"({"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)") +
               std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [)" + std::to_string(w) +
               ", " + std::to_string(h) + "]}";
    };
    Load(
        R"([{"name": "Canvas", "components": [{"component": "RectTransform"}, {"component": "Canvas"}], "children": [
        {"name": "Slider", "components": [)" +
        at(0, 0, 200, 40) + R"(,
            {"component": "Image", "color": [0.1, 0.1, 0.1, 1]},
            {"component": "Slider", "minValue": 10, "maxValue": 20, "value": 12.5}]},
        {"name": "Bar", "components": [)" +
        at(0, 100, 200, 40) + R"(,
            {"component": "Slider", "interactable": false, "value": 0}]},
        {"name": "On", "components": [)" +
        at(300, 0, 40, 40) + R"(,
            {"component": "Image"}, {"component": "Toggle", "isOn": true}]},
        {"name": "Off", "components": [)" +
        at(300, 100, 40, 40) + R"(,
            {"component": "Image"}, {"component": "Toggle", "isOn": false}]}]}])");
    world.Step(1.0f / 64);
    using Part = desktop::render::UiItem::Part;
    std::vector<Part> parts;
    for (const auto& item : BuildFrame(world, 400, 200).screenUi)
        parts.push_back(item.part);
    // The plate, then the track, the fill to the value and the handle; a bar that cannot be dragged at
    // its minimum is a bare track; a toggle's mark is bright while on, dim while off.
    EXPECT_EQ(parts, (std::vector<Part>{Part::Graphic, Part::SliderTrack, Part::SliderFill,
                                        Part::SliderHandle, Part::SliderTrack, Part::Graphic,
                                        Part::ToggleMark, Part::Graphic, Part::ToggleMark}));

    const Frame frame = BuildFrame(world, 400, 200);
    const auto& track = frame.screenUi[1];
    const auto& fill = frame.screenUi[2];
    const auto& handle = frame.screenUi[3];
    // The track spans the slider; the handle, half as wide as the slider is high, is centred on the value.
    EXPECT_FLOAT_EQ(handle.size.x, 20);
    EXPECT_FLOAT_EQ(track.corners[0].x, 0);
    EXPECT_FLOAT_EQ(track.corners[2].x, 200);
    EXPECT_FLOAT_EQ(fill.corners[2].x, 200 * 0.25f);
    EXPECT_FLOAT_EQ((handle.corners[0].x + handle.corners[2].x) / 2, fill.corners[2].x);
    EXPECT_LT(track.size.y, handle.size.y);
    const auto& mark = frame.screenUi[6];
    EXPECT_EQ(mark.corners[0], Vec3(310, 10, 0));
    EXPECT_EQ(mark.corners[2], Vec3(330, 30, 0));
    EXPECT_GT(mark.color.r, frame.screenUi[8].color.r * 2);
    // The bar that cannot be dragged is a gauge: its track keeps its colour, unfaded.
    EXPECT_EQ(frame.screenUi[4].color, track.color);
}

TEST_F(FrameBuilderTest, TheLabelOfAControlThatCannotBeUsedFadesWithIt) {
    Load(
        R"([{"name": "Canvas", "components": [{"component": "RectTransform"}, {"component": "Canvas"}], "children": [
        {"name": "Buy", "components": [{"component": "RectTransform", "sizeDelta": [200, 40]}, {"component": "Image"},
            {"component": "Button", "interactable": false}],
         "children": [{"name": "Label", "components": [{"component": "RectTransform", "sizeDelta": [200, 40]},
            {"component": "Text", "text": "Sprint Shoes", "color": [1, 1, 1, 1]}]}]}]}])");
    world.Step(1.0f / 64);
    const auto label = [&] {
        for (const auto& item : BuildFrame(world, 400, 200).screenUi)
            if (item.text == "Sprint Shoes") return item.color.a;
        return -1.0f;
    };
    EXPECT_FLOAT_EQ(label(), 0.5f);
    world.Find("Canvas/Buy")->GetComponent<engine::Button>()->interactable = true;
    EXPECT_FLOAT_EQ(label(), 1);
}

TEST(Meshes, EveryShapeHasClosedIndexedTrianglesWithUnitNormalsAndTheUsualSize) {
    using desktop::render::Mesh;
    struct Case {
        Mesh mesh;
        Vec3 extent; // half the bounding box
    };
    for (const Case& c : {Case{Mesh::Cube, {0.5f, 0.5f, 0.5f}}, Case{Mesh::Sphere, {0.5f, 0.5f, 0.5f}},
                          Case{Mesh::Capsule, {0.5f, 1, 0.5f}}, Case{Mesh::Cylinder, {0.5f, 1, 0.5f}},
                          Case{Mesh::Plane, {5, 0, 5}}, Case{Mesh::Quad, {0.5f, 0.5f, 0}}}) {
        const desktop::render::MeshData m = desktop::render::MakeMesh(c.mesh);
        ASSERT_FALSE(m.indices.empty());
        EXPECT_EQ(m.indices.size() % 3, 0u);
        Vec3 hi(-1e9f);
        for (const auto& v : m.vertices) {
            hi = glm::max(hi, glm::abs(v.position));
            EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
        }
        for (std::uint32_t i : m.indices)
            EXPECT_LT(i, m.vertices.size());
        EXPECT_NEAR(glm::distance(hi, c.extent), 0, 1e-4f) << static_cast<int>(c.mesh);
        // The closed shapes are convex about their origin: each triangle turns outward, so the renderer
        // may cull the far side (a triangle at the sphere's poles may be a sliver of zero area).
        if (c.mesh == Mesh::Plane || c.mesh == Mesh::Quad) continue;
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                       d = m.vertices[m.indices[t + 2]].position;
            EXPECT_GE(glm::dot(glm::cross(b - a, d - a), a + b + d), -1e-6f)
                << static_cast<int>(c.mesh) << ", triangle " << t / 3;
        }
    }
    EXPECT_TRUE(desktop::render::MakeMesh(Mesh::None).vertices.empty());
}

TEST_F(FrameBuilderTest, AWorldCanvasIsDrawnOnlyWhereTheUiRayCanHitItFromTheCamera) {
    // The camera looks along +z at a canvas turned by each yaw: its face is towards the camera up to
    // (not including) 90 degrees either way, and from there on the camera sees its back.
    struct Case {
        float yaw;
        bool front;
    };
    for (const Case c : {Case{0, true}, {60, true}, {-60, true}, {100, false}, {180, false}, {-120, false}}) {
        SCOPED_TRACE(c.yaw);
        Runtime here;
        here.Scenes().RegisterSceneText("Frame", R"({"objects": [
            {"name": "Camera", "tag": "MainCamera", "components": [{"component": "Camera"}]},
            {"name": "Panel", "position": [0, 0, 4], "rotation": [0, )" +
                                                     std::to_string(c.yaw) +
                                                     R"(, 0], "scale": [0.01, 0.01, 0.01], "components": [
                {"component": "RectTransform", "sizeDelta": [100, 100]}, {"component": "Canvas", "renderMode": "WorldSpace"},
                {"component": "Image"}, {"component": "Button"}]}]})");
        ASSERT_TRUE(here.Scenes().LoadNow("Frame"));
        here.Step(1.0f / 64);
        const Frame frame = BuildFrame(here, 64, 64);
        EXPECT_EQ(frame.worldUi.size(), c.front ? 1u : 0u);
        const Vec2 centre{here.App().screenWidth / 2.0f, here.App().screenHeight / 2.0f};
        EXPECT_EQ(here.GetSystem<UiSystem>().RaycastAll(centre, nullptr).size(), c.front ? 1u : 0u);
    }
}
