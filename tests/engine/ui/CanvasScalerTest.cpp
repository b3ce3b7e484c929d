#include "engine/ui/CanvasScaler.h"

#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Canvas;
using engine::CanvasScaler;
using engine::RectTransform;
using engine::Vec2;

TEST(CanvasScaler, ScaleFactorByModeAndWindow) {
    using Match = CanvasScaler::ScreenMatchMode;
    struct Case {
        Match mode;
        float match;
        Vec2 screen;
        float factor;
    };
    const Case cases[] = {
        {Match::MatchWidthOrHeight, 0, {1920, 1080}, 1},
        {Match::MatchWidthOrHeight, 0, {1280, 720}, 2.0f / 3},
        {Match::MatchWidthOrHeight, 1, {960, 540}, 0.5f},
        // wide window: the width alone, the height alone, and the halfway blend in log space
        {Match::MatchWidthOrHeight, 0, {2560, 1080}, 4.0f / 3},
        {Match::MatchWidthOrHeight, 1, {2560, 1080}, 1},
        {Match::MatchWidthOrHeight, 0.5f, {3840, 540}, 1},
        {Match::MatchWidthOrHeight, 7, {2560, 1080}, 1}, // a match past 1 is 1
        {Match::Expand, 0, {1024, 768}, 1024.0f / 1920},
        {Match::Expand, 0, {2560, 1080}, 1},
        {Match::Shrink, 0, {1024, 768}, 768.0f / 1080},
        // an empty window (minimised) leaves the layout at 1
        {Match::MatchWidthOrHeight, 0.5f, {0, 0}, 1},
    };
    for (const Case& c : cases) {
        CanvasScaler scaler;
        scaler.screenMatchMode = c.mode;
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ComputeScaleFactor(c.screen), c.factor, 1e-5)
            << static_cast<int>(c.mode) << " " << c.match << " " << c.screen.x << "x" << c.screen.y;
    }
    CanvasScaler constant;
    constant.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    constant.scaleFactor = 2;
    EXPECT_EQ(constant.ComputeScaleFactor({640, 480}), 2);
    constant.scaleFactor = 0;
    EXPECT_EQ(constant.ComputeScaleFactor({640, 480}), 1) << "a factor of 0 would collapse the UI";
}

namespace {

// A scaled screen canvas with a button-sized image in its top-right corner, 20 units in from both edges.
struct ScaledCanvas : ::testing::Test {
    engine::Runtime world;
    engine::GameObject& canvasObject = world.CreateObject("Canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    CanvasScaler& scaler = canvasObject.AddComponent<CanvasScaler>();
    engine::GameObject& cornerObject = world.CreateObject("Corner", &canvasObject.GetTransform());
    RectTransform& corner = cornerObject.AddComponent<RectTransform>();

    ScaledCanvas() {
        world.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
        cornerObject.AddComponent<engine::Image>();
        corner.SetAnchorMin({1, 1});
        corner.SetAnchorMax({1, 1});
        corner.SetPivot({1, 1});
        corner.SetAnchoredPosition({-20, -20});
        corner.SetSizeDelta({200, 100});
        scaler.matchWidthOrHeight = 0.5f;
    }
    void Resize(int width, int height) {
        world.App().screenWidth = width;
        world.App().screenHeight = height;
        world.Step(0.02f);
    }
};

} // namespace

TEST_F(ScaledCanvas, SizesAndOffsetsScaleWhileAnchorsFollowTheWindow) {
    Resize(960, 540);
    EXPECT_EQ(canvas.GetScaleFactor(), 0.5f);
    RectTransform::Rect r = corner.GetWorldRect();
    EXPECT_EQ(r.min, Vec2(850, 480));
    EXPECT_EQ(r.max, Vec2(950, 530));
    EXPECT_EQ(cornerObject.GetTransform().GetPosition(), engine::Vec3(950, 530, 0)) << "laid out again";

    Resize(2560, 1080);
    const float s = std::sqrt(2560.0f / 1920);
    r = corner.GetWorldRect();
    EXPECT_NEAR(r.max.x, 2560 - 20 * s, 1e-3);
    EXPECT_NEAR(r.max.y, 1080 - 20 * s, 1e-3);
    EXPECT_NEAR(r.Size().x, 200 * s, 1e-3);

    scaler.SetEnabled(false);
    world.Step(0.02f);
    EXPECT_EQ(corner.GetWorldRect().Size(), Vec2(200, 100)) << "without a scaler, canvas units are pixels";
}

TEST_F(ScaledCanvas, PointersHitTheScaledRectangleAndLocalPointsAreInCanvasUnits) {
    Resize(960, 540);
    auto& events = *engine::EventSystem::Current(world);
    EXPECT_EQ(events.RaycastAll({900, 505}).size(), 1u);
    EXPECT_TRUE(events.RaycastAll({940, 470}).empty()) << "below the scaled rectangle";

    Vec2 local;
    ASSERT_TRUE(engine::ScreenPointToLocalPointInRectangle(corner, {900, 505}, local));
    EXPECT_EQ(local, Vec2(-100, -50));
    EXPECT_EQ(corner.GetLocalRect().min, Vec2(-200, -100));
}
