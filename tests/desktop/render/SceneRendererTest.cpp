#include "RenderFixture.h"

#include "desktop/render/GlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Rendering.h"
#include "engine/render/Volume.h"
#include "engine/scene/AssetDatabase.h"
#include "game/defences/PowerManager.h"

#include <epoxy/gl.h>

#include <algorithm>

#include <cmath>

using namespace rendertest;

namespace {

const std::string CameraAt0 =
    R"({"name": "Camera", "tag": "MainCamera", "position": [0, 0, -5], "components": [{"component": "Camera"}]})";

std::string Object(const std::string& name, const std::string& mesh, const std::string& material,
                   const std::string& position, const std::string& scale = "[1, 1, 1]") {
    return R"({"name": ")" + name + R"(", "position": )" + position + R"(, "scale": )" + scale +
           R"(, "components": [{"component": "MeshRenderer", "mesh": ")" + mesh + R"(", "materials": [")" +
           material + R"("]}]})";
}

std::string PointLight(const std::string& position, float intensity = 1.5f, float range = 20,
                       float bounce = 0) {
    return R"({"name": "Light", "position": )" + position +
           R"(, "components": [{"component": "Light", "intensity": )" + std::to_string(intensity) +
           R"(, "range": )" + std::to_string(range) + R"(, "bounce": )" + std::to_string(bounce) + "}]}";
}

const std::string Dark = R"({"ambientLight": [0, 0, 0]})";

} // namespace

TEST_F(RenderTest, ALitRedCubeReadsRedAtTheCentreAndBlackWithoutLight) {
    Material("Red", R"("color": [1, 0, 0])");
    LoadScene("[" + CameraAt0 + "," + Object("Cube", "Cube", "Red", "[0, 0, 0]") + "," +
                  PointLight("[0, 1, -3]") + "]",
              Dark);
    const Rgb lit = PixelAt(Render(), Width / 2, Height / 2);
    EXPECT_GT(lit.r, 0.4f);
    EXPECT_LT(lit.g, 0.1f);
    EXPECT_LT(lit.b, 0.1f);

    world->Find("Light")->SetActive(false);
    const Rgb unlit = PixelAt(Render(), Width / 2, Height / 2);
    EXPECT_LT(unlit.r, 0.05f);
}

TEST_F(RenderTest, EmissionShowsWithoutLightAndTheIntensityParameterMakesTheColourGlow) {
    Material("Eyes", R"("color": [0, 0, 0], "emission": [0, 1, 0])");
    Material("Fade", R"("color": [0, 0, 1], "floats": {"_Intensity": 0})");
    LoadScene("[" + CameraAt0 + "," + Object("Eye", "Sphere", "Eyes", "[-1, 0, 0]") + "," +
                  Object("Face", "Quad", "Fade", "[1, 0, 0]") + "]",
              Dark);
    const auto before = Render();
    EXPECT_GT(PixelAt(before, Width / 2 - 24, Height / 2).g, 0.8f);
    EXPECT_LT(PixelAt(before, Width / 2 + 24, Height / 2).b, 0.05f);

    world->Assets().Load<engine::Material>("Fade")->SetFloat("_Intensity", 1);
    EXPECT_GT(PixelAt(Draw(), Width / 2 + 24, Height / 2).b, 0.8f);
}

TEST_F(RenderTest, RenderScaleHalfDrawsIntoATargetOfHalfTheSize) {
    LoadScene("[" + CameraAt0 + "]");
    world->GetSystem<engine::Rendering>().SetRenderScale(0.5f);
    Render();
    EXPECT_EQ(renderer->Backend().SceneTargetWidth(), Width / 2);
    EXPECT_EQ(renderer->Backend().SceneTargetHeight(), Height / 2);
    world->GetSystem<engine::Rendering>().SetRenderScale(1);
    Draw();
    EXPECT_EQ(renderer->Backend().SceneTargetWidth(), Width);
}

TEST(DeviceRenderScale, SoftwareRasterisersDrawBelowFullScaleAndOtherRenderersAreNotCapped) {
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.renderer);
        const float scale = desktop::render::DeviceRenderScale(c.renderer);
        if (c.software) {
            EXPECT_LT(scale, 1);
            EXPECT_GE(scale, engine::RenderPipelineAsset::MinRenderScale);
        } else {
            EXPECT_GE(scale, engine::RenderPipelineAsset::MaxRenderScale);
        }
    }
}

TEST_F(RenderTest, ARendererFittedToTheDeviceCapsThePipelinesScaleAndKeepsALowerOne) {
    LoadScene("[" + CameraAt0 + "]");
    desktop::render::SceneRendererOptions options;
    options.fitScaleToDevice = true;
    std::string error;
    const auto fitted = desktop::render::SceneRenderer::Create(options, error);
    ASSERT_NE(fitted, nullptr) << error;
    const float cap =
        desktop::render::DeviceRenderScale(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    world->Step(1.0f / 60);
    for (const float pipeline : {1.0f, 0.2f}) {
        SCOPED_TRACE(pipeline);
        world->GetSystem<engine::Rendering>().SetRenderScale(pipeline);
        fitted->Draw(*world, Width, Height);
        const float drawn = std::min(pipeline, cap);
        EXPECT_EQ(fitted->Backend().SceneTargetWidth(),
                  static_cast<int>(std::lround(static_cast<float>(Width) * drawn)));
        EXPECT_FLOAT_EQ(world->GetSystem<engine::Rendering>().GetRenderScale(), pipeline)
            << "the pipeline's own scale is left alone";
    }
}

TEST_F(RenderTest, DenserFogMovesAFarWallTowardTheFogColour) {
    Material("White", R"("color": [1, 1, 1])");
    LoadScene("[" + CameraAt0 + "," + Object("Wall", "Cube", "White", "[0, 0, 30]", "[100, 100, 1]") + "," +
                  R"({"name": "Sun", "components": [{"component": "Light", "type": "Directional"}]}])",
              R"({"ambientLight": [0, 0, 0], "fog": true, "fogDensity": 0.001, "fogColor": [0, 0, 1]})");
    const Rgb clear = MeanColor(Render(), 0, 0, Width, Height);
    world->GetSystem<engine::Rendering>().Settings().fogDensity = 0.1f;
    const Rgb foggy = MeanColor(Draw(), 0, 0, Width, Height);
    const auto toFog = [](Rgb c) { return std::hypot(c.r, c.g, c.b - 1); };
    EXPECT_GT(clear.r, 0.8f);
    EXPECT_LT(toFog(foggy), toFog(clear) * 0.3f);
}

namespace {
// The width in pixels of the bright run along the middle row, with partly covered edge pixels counted
// by their brightness.
float BrightWidth(const desktop::render::PixelImage& image) {
    float width = 0;
    for (int x = 0; x < image.width; ++x)
        width += PixelAt(image, x, image.height / 2).Luma();
    return width;
}
} // namespace

TEST_F(RenderTest, WiderFieldOfViewShrinksAnObjectByTheRatioOfTheTangents) {
    Material("Glow", R"("color": [0, 0, 0], "emission": [1, 1, 1])");
    LoadScene("[" + CameraAt0 + "," + Object("Box", "Cube", "Glow", "[0, 0, 0]", "[3, 3, 3]") + "]", Dark);
    auto* camera = world->Find("Camera")->GetComponent<engine::Camera>();
    camera->fieldOfView = 60;
    const float narrow = BrightWidth(Render());
    camera->fieldOfView = 90;
    const float wide = BrightWidth(Draw());
    const float expected = std::tan(glm::radians(30.0f)) / std::tan(glm::radians(45.0f));
    EXPECT_NEAR(wide / narrow, expected, expected * 0.05f);
}

TEST_F(RenderTest, AmbientOcclusionDarkensAFloorWallCornerAndLeavesAnOpenFloorAlone) {
    Material("Grey", R"("color": [0.6, 0.6, 0.6])");
    LoadScene(R"([{"name": "Camera", "tag": "MainCamera", "position": [0, 1.5, -1], "rotation": [25, 0, 0],
                   "components": [{"component": "Camera"}]},)" +
                  Object("Floor", "Plane", "Grey", "[0, 0, 3]") + "," +
                  Object("Wall", "Cube", "Grey", "[0, 1.5, 3.5]", "[10, 3, 1]") + "]",
              R"({"ambientLight": [1, 1, 1]})");
    auto* camera = world->Find("Camera")->GetComponent<engine::Camera>();
    world->Step(1.0f / 64);
    const auto pixel = [&](engine::Vec3 at) {
        const engine::Vec3 p = camera->WorldToScreenPoint(at);
        return std::pair<int, int>(static_cast<int>(p.x), Height - 1 - static_cast<int>(p.y));
    };
    const auto [cornerX, cornerY] = pixel({0, 0.04f, 2.97f});
    const auto [openX, openY] = pixel({0, 0, 0.6f});
    const auto mean = [&](const desktop::render::PixelImage& image, int x, int y) {
        return MeanColor(image, x - 3, y - 2, x + 3, y + 2).Luma();
    };
    const auto off = Draw();
    world->GetSystem<engine::Rendering>().SetFeatureActive("ScreenSpaceAmbientOcclusion", true);
    const auto on = Draw();
    EXPECT_LT(mean(on, cornerX, cornerY), mean(off, cornerX, cornerY) * 0.85f);
    EXPECT_NEAR(mean(on, openX, openY), mean(off, openX, openY), mean(off, openX, openY) * 0.04f);
}

TEST_F(RenderTest, AmbientOcclusionLeavesAFlatCeilingSeenAtAGrazingAngleAlone) {
    // A ceiling running far ahead, with nothing near it: no part of it is in a corner. Where the
    // occlusion read the depth between two texels its normal flipped, in dark bands across it.
    Material("Grey", R"("color": [0.6, 0.6, 0.6])");
    LoadScene(R"([{"name": "Camera", "tag": "MainCamera", "position": [0, 0, 0], "rotation": [-12, 0, 0],
                   "components": [{"component": "Camera"}]},)" +
                  Object("Ceiling", "Cube", "Grey", "[0, 2.5, 40]", "[60, 0.2, 80]") + "]",
              R"({"ambientLight": [1, 1, 1]})");
    world->Step(1.0f / 64);
    // The first 25 m of it, above this row (farther, a pixel spans more than the occlusion's reach).
    const auto* camera = world->Find("Camera")->GetComponent<engine::Camera>();
    const int farRow = Height - 1 - static_cast<int>(camera->WorldToScreenPoint({0, 2.4f, 25}).y);
    const auto off = Draw();
    world->GetSystem<engine::Rendering>().SetFeatureActive("ScreenSpaceAmbientOcclusion", true);
    const auto on = Draw();
    int darkened = 0, ceiling = 0;
    for (int y = 0; y < farRow; ++y)
        for (int x = 0; x < Width; ++x) {
            const float lit = PixelAt(off, x, y).Luma();
            if (lit < 0.05f) continue; // not the ceiling
            ++ceiling;
            if (PixelAt(on, x, y).Luma() < lit * 0.9f) ++darkened;
        }
    ASSERT_GT(ceiling, Width * Height / 4);
    EXPECT_LT(darkened, ceiling / 100) << darkened << " of " << ceiling << " ceiling pixels darkened";
}

TEST_F(RenderTest, TheFullScreenPassDarkensTheCornersMoreThanTheCentre) {
    Material("Glow", R"("color": [0, 0, 0], "emission": [0.7, 0.7, 0.7])");
    LoadScene("[" + CameraAt0 + "," + Object("Wall", "Cube", "Glow", "[0, 0, 5]", "[100, 100, 1]") + "]",
              Dark);
    const auto off = Render();
    world->GetSystem<engine::Rendering>().SetFeatureActive("FullScreenPassRendererFeature", true);
    const auto on = Draw();
    const auto corner = [](const desktop::render::PixelImage& image) {
        return MeanColor(image, 0, 0, 12, 12).Luma();
    };
    const auto centre = [](const desktop::render::PixelImage& image) {
        return MeanColor(image, Width / 2 - 6, Height / 2 - 6, Width / 2 + 6, Height / 2 + 6).Luma();
    };
    EXPECT_LT(corner(on), corner(off) * 0.75f);
    EXPECT_NEAR(centre(on), centre(off), 0.05f);
}

TEST_F(RenderTest, ColourAdjustmentsAndSplitToningMoveHueAndSaturation) {
    Material("Grey", R"("color": [0, 0, 0], "emission": [0.7, 0.7, 0.7])");
    Material("Blue", R"("color": [0, 0, 0], "emission": [0.1, 0.3, 0.9])");
    std::string error;
    ASSERT_TRUE(world->Assets().LoadFromText("Mood", R"({"type": "VolumeProfile", "components": [
        {"kind": "SplitToning", "balance": {"overrideState": true, "value": 42},
         "highlights": {"overrideState": true, "value": [1, 0.3, 0.3]}},
        {"kind": "ColorAdjustments", "saturation": {"overrideState": true, "value": -100}}]})",
                                             &error))
        << error;
    LoadScene(
        "[" + CameraAt0 + "," + Object("Left", "Cube", "Grey", "[-1, 0, 0]") + "," +
            Object("Right", "Cube", "Blue", "[1, 0, 0]") + "," +
            R"({"name": "Volume", "components": [{"component": "Volume", "sharedProfile": "Mood", "weight": 0}]}])",
        Dark);
    const auto left = [](const desktop::render::PixelImage& i) { return MeanColor(i, 40, 55, 50, 65); };
    const auto right = [](const desktop::render::PixelImage& i) { return MeanColor(i, 110, 55, 120, 65); };
    const auto before = Render();
    EXPECT_LT(Saturation(left(before)), 0.05f);
    EXPECT_GT(Saturation(right(before)), 0.5f);

    world->Find("Volume")->GetComponent<engine::Volume>()->weight = 1;
    const auto after = Draw();
    // The grey takes the highlights' red; the blue loses its colour before the toning.
    const Rgb toned = left(after);
    EXPECT_GT(Saturation(toned), 0.15f);
    EXPECT_TRUE(Hue(toned) < 20 || Hue(toned) > 340) << Hue(toned);
    EXPECT_GT(toned.r, toned.b);
    EXPECT_LT(Saturation(right(after)), Saturation(right(before)) * 0.6f);
}

TEST_F(RenderTest, AClosedShapeShowsItsNearSideMirroredFromInsideAndWhereTheNearPlaneCutsIt) {
    // The renderer skips a closed shape's far side. A short-range lamp just in front of the side the
    // camera must see lights it brightly; had the wrong side been skipped, the side behind it would show,
    // out of the lamp's reach.
    Material("White", R"("color": [1, 1, 1])");
    struct Case {
        const char* what;
        std::string mesh, position, scale, lamp;
    };
    const Case cases[] = {
        {"a box in front", "Cube", "[0, 0, 0]", "[1, 1, 1]", "[0, 0, -1]"},
        {"a mirrored box", "Cube", "[0, 0, 0]", "[-1, 1, 1]", "[0, 0, -1]"},
        {"a mirrored ball", "Sphere", "[0, 0, 0]", "[1, -1, 1]", "[0, 0, -1]"},
        {"a room around the camera", "Cube", "[0, 0, -5]", "[8, 8, 8]", "[0, 0, -1.5]"},
        {"a ball around the camera", "Sphere", "[0, 0, -5]", "[8, 8, 8]", "[0, 0, -1.5]"},
        {"a wall the near plane cuts", "Cube", "[0, 0, -4.6]", "[10, 10, 0.4]", "[0, 0, -4.6]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadScene("[" + CameraAt0 + "," + Object("Shape", c.mesh, "White", c.position, c.scale) + "," +
                      PointLight(c.lamp, 2, 1.6f) + "]",
                  Dark);
        EXPECT_GT(PixelAt(Render(), Width / 2, Height / 2).Luma(), 0.4f);
    }
}

TEST_F(RenderTest, AHalfScaleSceneIsGradedOcclusionDarkenedAndFinishedAsAtFullScale) {
    // A scene below the output's size is graded at its own size and then scaled up by a second pass:
    // every part of the picture (the occlusion in the corner, the toning, the vignette) shows as at full
    // scale, and nothing is shifted or left out.
    Material("Grey", R"("color": [0.6, 0.6, 0.6])");
    Material("Red", R"("color": [0.9, 0.1, 0.1])");
    std::string error;
    ASSERT_TRUE(world->Assets().LoadFromText("Mood", R"({"type": "VolumeProfile", "components": [
        {"kind": "SplitToning", "balance": {"overrideState": true, "value": 20},
         "highlights": {"overrideState": true, "value": [0.3, 0.4, 1]}},
        {"kind": "ColorAdjustments", "hueShift": {"overrideState": true, "value": 30},
         "contrast": {"overrideState": true, "value": 20}}]})",
                                             &error))
        << error;
    LoadScene(R"([{"name": "Camera", "tag": "MainCamera", "position": [0, 1.5, -1], "rotation": [25, 0, 0],
                   "components": [{"component": "Camera"}]},)" +
                  Object("Floor", "Plane", "Grey", "[0, 0, 3]") + "," +
                  Object("Wall", "Cube", "Grey", "[0, 1.5, 3.5]", "[10, 3, 1]") + "," +
                  Object("Box", "Cube", "Red", "[-0.8, 0.3, 2]", "[0.6, 0.6, 0.6]") + "," +
                  PointLight("[0.5, 2, 0.5]", 1.5f, 8) + R"(,
                  {"name": "Volume", "components": [{"component": "Volume", "sharedProfile": "Mood"}]}])",
              R"({"ambientLight": [0.5, 0.5, 0.5]})");
    auto& rendering = world->GetSystem<engine::Rendering>();
    rendering.SetFeatureActive("ScreenSpaceAmbientOcclusion", true);
    rendering.SetFeatureActive("FullScreenPassRendererFeature", true);
    const auto full = Render();
    rendering.SetRenderScale(0.5f);
    const auto half = Draw();
    ASSERT_EQ(renderer->Backend().SceneTargetWidth(), Width / 2);
    // Blocks of 20 x 20 pixels: small enough that a shifted, unlit or ungraded part shows, large enough
    // that the softer edges of the half-size scene and the grain average out.
    for (int y = 0; y < Height; y += 20)
        for (int x = 0; x < Width; x += 20) {
            SCOPED_TRACE(testing::Message() << "block at " << x << ", " << y);
            const Rgb a = MeanColor(full, x, y, x + 20, y + 20), b = MeanColor(half, x, y, x + 20, y + 20);
            EXPECT_NEAR(a.r, b.r, 0.06f);
            EXPECT_NEAR(a.g, b.g, 0.06f);
            EXPECT_NEAR(a.b, b.b, 0.06f);
        }
}

TEST_F(RenderTest, APowerOutDarkensTheRoomToAThirdButTheEyesStillGlow) {
    // The office's shape: its lights under one object that the power supply switches off; what they send
    // back off the room is the ambient light.
    Material("Wall", R"("color": [0.8, 0.8, 0.7])");
    Material("Eyes", R"("color": [0, 0, 0], "emission": [1, 0.1, 0.1])");
    LoadScene("[" + CameraAt0 + "," + Object("Back", "Cube", "Wall", "[0, 0, 4]", "[20, 20, 1]") + "," +
                  Object("Floor", "Plane", "Wall", "[0, -1.5, 0]") + "," +
                  Object("Eye", "Sphere", "Eyes", "[1, 0, 3]", "[0.6, 0.6, 0.6]") + "," +
                  R"({"name": "OfficeLights", "children": [)" + PointLight("[0, 1, 0]", 2, 12, 0.1f) + "," +
                  PointLight("[-2, 0, 2]", 1, 6, 0.1f) + R"(]},
                  {"name": "Power", "components": [{"component": "PowerManager", "Lights": "OfficeLights"}]}])",
              R"({"ambientLight": [0.05, 0.05, 0.06]})");
    const auto eye = [](const desktop::render::PixelImage& i) {
        return PixelAt(i, Width / 2 + 13, Height / 2);
    };
    const auto lit = Render();
    ASSERT_GT(MeanLuma(lit), 0.2f);
    world->Find("Power")->GetComponent<game::PowerManager>()->power = 0;
    const auto out = Render();
    EXPECT_LT(MeanLuma(out), MeanLuma(lit) / 3);
    EXPECT_GT(eye(out).r, 0.8f);
    EXPECT_LT(eye(out).g, 0.4f);
}

TEST_F(RenderTest, TheNightsColourMoodTurnsTheHueAsItsProfileSays) {
    Material("Grey", R"("color": [0, 0, 0], "emission": [0.75, 0.75, 0.75])");
    std::string error;
    ASSERT_TRUE(world->Assets().LoadFromText("Mood", R"({"type": "VolumeProfile", "components": [
        {"kind": "SplitToning", "active": true, "balance": {"overrideState": true, "value": 42}}]})",
                                             &error))
        << error;
    LoadScene("[" + CameraAt0 + "," + Object("Wall", "Cube", "Grey", "[0, 0, 3]", "[20, 20, 1]") + R"(,
        {"name": "Day"},
        {"name": "Volume", "components": [{"component": "Volume", "sharedProfile": "Mood"}]},
        {"name": "Mood", "components": [{"component": "ColourNightMood", "dayTriggerObject": "Day",
            "nightMoods": [{"label": "first", "highlightColour": [1, 0.25, 0.2]}]}]}])",
              Dark);
    const Rgb day = MeanColor(Render(), 0, 0, Width, Height);
    EXPECT_GT(Hue(day), 180); // the day's blue
    EXPECT_LT(Hue(day), 220);
    EXPECT_GT(Saturation(day), 0.2f);

    world->Find("Day")->SetActive(false);
    world->StepSeconds(2.5); // the blend to the night's colour
    const Rgb night = MeanColor(Draw(), 0, 0, Width, Height);
    EXPECT_TRUE(Hue(night) < 20 || Hue(night) > 340) << Hue(night);
    EXPECT_GT(Saturation(night), 0.2f);
}

namespace {
// The pixel (from the top-left) where the camera sees a world point.
std::pair<int, int> PixelOf(const engine::World& world, engine::Vec3 at) {
    const auto* camera = world.Find("Camera")->GetComponent<engine::Camera>();
    const engine::Vec3 p = camera->WorldToScreenPoint(at);
    return {static_cast<int>(p.x), camera->PixelHeight() - 1 - static_cast<int>(p.y)};
}
} // namespace

TEST_F(RenderTest, SixteenLampsLightOneWallAtOnce) {
    // A 4 x 4 grid of short-range lamps just in front of one wall: each lights its own patch of it.
    Material("White", R"("color": [1, 1, 1])");
    std::string scene = "[" + CameraAt0 + "," + Object("Wall", "Cube", "White", "[0, 0, 4]", "[20, 20, 1]");
    std::vector<engine::Vec3> patches;
    for (const float x : {-3.0f, -1.0f, 1.0f, 3.0f})
        for (const float y : {-3.0f, -1.0f, 1.0f, 3.0f}) {
            patches.push_back({x, y, 3.5f});
            scene += "," + PointLight("[" + std::to_string(x) + ", " + std::to_string(y) + ", 3]", 3, 0.8f);
        }
    LoadScene(scene + "]", Dark);
    const auto image = Render();
    for (const engine::Vec3 patch : patches) {
        SCOPED_TRACE(testing::Message() << patch.x << ", " << patch.y);
        const auto [x, y] = PixelOf(*world, patch);
        EXPECT_GT(PixelAt(image, x, y).Luma(), 0.3f);
    }
    const auto [x, y] = PixelOf(*world, {0, 2, 3.5f}); // between the patches
    EXPECT_LT(PixelAt(image, x, y).Luma(), 0.05f);
}

TEST_F(RenderTest, BeyondTheLightLimitEachObjectKeepsTheLightsThatReachItMost) {
    // Sixteen dim lamps crowd the left ball; the right ball's one lamp comes last in the scene, past the
    // limit of what the shader takes at once.
    Material("White", R"("color": [1, 1, 1])");
    std::string scene = "[" + CameraAt0 + "," + Object("Left", "Sphere", "White", "[-2, 0, 0]") + "," +
                        Object("Right", "Sphere", "White", "[2, 0, 0]");
    for (int i = 0; i < 16; ++i)
        scene += "," + PointLight("[" + std::to_string(-2.2f + 0.03f * static_cast<float>(i)) + ", 0, -1]",
                                  0.15f, 1.8f);
    LoadScene(scene + "," + PointLight("[2, 0, -1]", 2, 1.8f) + "]", Dark);
    const auto image = Render();
    for (const float x : {-2.0f, 2.0f}) {
        SCOPED_TRACE(x);
        const auto [px, py] = PixelOf(*world, {x, 0, -0.5f});
        EXPECT_GT(PixelAt(image, px, py).Luma(), 0.3f);
    }
}
