#include "engine/ui/RectTransform.h"

#include "engine/core/Reflection.h"
#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <functional>

using engine::Canvas;
using engine::RectTransform;
using engine::Vec2;
using engine::Vec3;

namespace {

struct RectTransformTest : ::testing::Test {
    engine::Runtime world;
    engine::GameObject& canvasObject = world.CreateObject("Canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();

    RectTransform& AddRect(const char* name, engine::Transform& parent) {
        engine::GameObject& object = world.CreateObject(name, &parent);
        return object.AddComponent<RectTransform>();
    }
};

} // namespace

TEST_F(RectTransformTest, ScreenCanvasCoversTheScreenInPixels) {
    // The size is changed after the canvas was made and no Step follows, so the rectangle has to
    // read the screen size when it is asked.
    world.App().screenWidth = 800;
    world.App().screenHeight = 600;
    const RectTransform::Rect r = canvasObject.GetComponent<RectTransform>()->GetWorldRect();
    EXPECT_EQ(r.min, Vec2(0, 0));
    EXPECT_EQ(r.max, Vec2(800, 600));
}

TEST_F(RectTransformTest, ChildRectFollowsAnchorsPivotAndSize) {
    world.App().screenWidth = 800;
    world.App().screenHeight = 600;
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Vec2 min, max;
    };
    const Case cases[] = {
        // centred 100x100
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {350, 250}, {450, 350}},
        // bottom-left corner, pivot at its own corner, moved in by 10
        {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 20}, {10, 10}, {60, 30}},
        // top-right, pivot top-right
        {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {40, 40}, {755, 555}, {795, 595}},
        // stretched over the parent with a 20 px margin all round
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20}, {780, 580}},
        // stretched along x only, 30 high at the bottom
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 30}, {0, 0}, {800, 30}},
    };
    for (const Case& c : cases) {
        RectTransform& rect = AddRect("E", canvasObject.GetTransform());
        rect.SetAnchorMin(c.anchorMin);
        rect.SetAnchorMax(c.anchorMax);
        rect.SetPivot(c.pivot);
        rect.SetAnchoredPosition(c.anchoredPosition);
        rect.SetSizeDelta(c.sizeDelta);
        const RectTransform::Rect r = rect.GetWorldRect();
        EXPECT_EQ(r.min, c.min) << c.min.x << "," << c.min.y;
        EXPECT_EQ(r.max, c.max) << c.max.x << "," << c.max.y;
    }
}

TEST_F(RectTransformTest, NestedRectsAnchorToTheirParentAndTransformsSitOnThePivot) {
    RectTransform& panel = AddRect("Panel", canvasObject.GetTransform());
    panel.SetSizeDelta({200, 100});
    panel.SetAnchoredPosition({100, 0}); // centre at (1060, 540) on 1920x1080
    RectTransform& label = AddRect("Label", panel.GetTransform());
    label.SetAnchorMin({0, 1});
    label.SetAnchorMax({0, 1});
    label.SetPivot({0, 1});
    label.SetSizeDelta({50, 10});
    EXPECT_EQ(label.GetWorldRect().min, Vec2(960, 580));
    EXPECT_EQ(label.GetWorldRect().max, Vec2(1010, 590));
    EXPECT_EQ(label.GetLocalRect().min, Vec2(0, -10));

    world.Step(0.02f);
    EXPECT_EQ(label.GetTransform().GetPosition(), Vec3(960, 590, 0));
    panel.SetAnchoredPosition({0, 0});
    world.Step(0.02f);
    EXPECT_EQ(panel.GetTransform().GetPosition(), Vec3(960, 540, 0));
    EXPECT_EQ(label.GetTransform().GetPosition(), Vec3(860, 590, 0));

    const std::uint64_t epoch = world.TransformEpoch();
    world.Step(0.02f);
    EXPECT_EQ(world.TransformEpoch(), epoch) << "a still UI writes no transforms";
}

TEST_F(RectTransformTest, ScreenPointToLocalPointIsRelativeToThePivot) {
    RectTransform& rect = AddRect("Pad", canvasObject.GetTransform());
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
    rect.SetAnchoredPosition({100, 100});
    Vec2 local;
    ASSERT_TRUE(engine::ScreenPointToLocalPointInRectangle(rect, {130, 90}, local));
    EXPECT_EQ(local, Vec2(30, -10));

    engine::GameObject& loose = world.CreateObject("NoCanvas");
    EXPECT_FALSE(
        engine::ScreenPointToLocalPointInRectangle(loose.AddComponent<RectTransform>(), {0, 0}, local));
}

TEST_F(RectTransformTest, WorldCanvasRectLiesInTheCanvasPlane) {
    canvas.renderMode = engine::RenderMode::WorldSpace;
    engine::Transform& t = canvasObject.GetTransform();
    t.SetPosition({0, 2, 5});
    t.SetLocalScale({0.01f, 0.01f, 0.01f});
    RectTransform& root = *canvasObject.GetComponent<RectTransform>();
    root.SetSizeDelta({400, 200});
    EXPECT_EQ(root.GetWorldRect().min, Vec2(-200, -100));
    const auto corners = root.GetWorldCorners();
    EXPECT_NEAR(corners[0].x, -2, 1e-5);
    EXPECT_NEAR(corners[0].y, 1, 1e-5);
    EXPECT_NEAR(corners[2].x, 2, 1e-5);
    EXPECT_NEAR(corners[2].z, 5, 1e-5);

    RectTransform& button = AddRect("Button", t);
    button.SetAnchoredPosition({100, 0});
    world.Step(0.02f);
    const Vec3 p = button.GetTransform().GetPosition();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(p.z, 5, 1e-5);
    EXPECT_EQ(canvasObject.GetTransform().GetPosition(), Vec3(0, 2, 5))
        << "the canvas's own transform is not driven";

    Vec2 local;
    const engine::PointerRay front{{1.5f, 2.5f, 0}, {0, 0, 1}};
    ASSERT_TRUE(engine::ScreenPointToLocalPointInRectangle(button, {0, 0}, &front, local));
    EXPECT_NEAR(local.x, 50, 1e-3);
    EXPECT_NEAR(local.y, 50, 1e-3);
    const engine::PointerRay behind{{1.5f, 2.5f, 10}, {0, 0, -1}};
    EXPECT_FALSE(engine::ScreenPointToLocalPointInRectangle(button, {0, 0}, &behind, local));
}

TEST_F(RectTransformTest, NearestCanvasInParents) {
    // The chain is canvas, panel, inner canvas, leaf. The search stops at the first canvas on the
    // way up, while the root is the topmost one.
    RectTransform& panel = AddRect("Panel", canvasObject.GetTransform());
    engine::GameObject& inner = world.CreateObject("Inner", &panel.GetTransform());
    Canvas& nested = inner.AddComponent<Canvas>();
    engine::GameObject& leaf = world.CreateObject("Leaf", &inner.GetTransform());
    EXPECT_EQ(engine::FindCanvasInParents(panel.GetGameObject()), &canvas);
    EXPECT_EQ(engine::FindCanvasInParents(leaf), &nested);
    EXPECT_EQ(&nested.GetRootCanvas(), &canvas);
    EXPECT_FALSE(nested.IsRootCanvas());
}

namespace {

// A canvas, a panel, a plain holder object and a label in it, laid out once.
struct LaidOutTree {
    engine::Runtime world;
    Canvas& canvas = world.CreateObject("Canvas").AddComponent<Canvas>();
    RectTransform& panel = Add("Panel", canvas.GetTransform());
    // Has no RectTransform, so layout has to carry on through a plain object between the panel and
    // the label.
    engine::GameObject& holder = world.CreateObject("Holder", &panel.GetTransform());
    RectTransform& label = Add("Label", holder.GetTransform());

    LaidOutTree() {
        panel.SetSizeDelta({400, 200});
        label.SetAnchorMin({0, 1});
        label.SetAnchorMax({0, 1});
        label.SetPivot({0, 1});
        label.SetSizeDelta({50, 10});
        world.Step(0.02f);
    }
    RectTransform& Add(const char* name, engine::Transform& parent) {
        return world.CreateObject(name, &parent).AddComponent<RectTransform>();
    }
    // Every active element below a root canvas sits on its pivot, worked out afresh from the fields.
    void ExpectOnPivots(const char* change) {
        for (RectTransform* rect : world.FindObjectsOfType<RectTransform>()) {
            const Canvas* root = rect->GetRootCanvas();
            if (!root || (root->IsWorldSpace() && &root->GetGameObject() == &rect->GetGameObject())) continue;
            const Vec3 wanted = rect->CanvasToWorld(rect->GetPivotPoint());
            const Vec3 at = rect->GetTransform().GetPosition();
            EXPECT_NEAR(at.x, wanted.x, 1e-3) << change << ": " << rect->GetGameObject().GetName();
            EXPECT_NEAR(at.y, wanted.y, 1e-3) << change << ": " << rect->GetGameObject().GetName();
            EXPECT_NEAR(at.z, wanted.z, 1e-3) << change << ": " << rect->GetGameObject().GetName();
        }
    }
};

} // namespace

TEST(RectTransformLayout, EveryChangeThatMovesARectangleIsLaidOutByTheEndOfTheFrame) {
    struct Case {
        const char* change;
        std::function<void(LaidOutTree&)> apply;
    };
    const Case cases[] = {
        {"a parent's field",
         [](LaidOutTree& t) {
             t.panel.SetAnchoredPosition({120, -40});
         }},
        {"the element's own field",
         [](LaidOutTree& t) {
             t.label.SetPivot({1, 0});
         }},
        {"a parent's field written through the field table",
         [](LaidOutTree& t) {
             *engine::FindField<Vec2>(t.panel, t.panel.GetType(), "anchoredPosition") = {-70, 30};
         }},
        {"the canvas scale",
         [](LaidOutTree& t) {
             auto& scaler = t.canvas.GetGameObject().AddComponent<engine::CanvasScaler>();
             scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
             t.panel.SetAnchoredPosition({100, 50});
             t.world.Step(0.02f);
             scaler.scaleFactor = 2;
         }},
        {"the element's Transform written",
         [](LaidOutTree& t) {
             t.label.GetTransform().SetPosition({1, 2, 3});
         }},
        {"a plain object between moved",
         [](LaidOutTree& t) {
             t.holder.GetTransform().SetLocalPosition({7, 7, 7});
         }},
        {"the screen size",
         [](LaidOutTree& t) {
             t.world.App().screenWidth = 800;
             t.world.App().screenHeight = 600;
         }},
        {"switched off, parent moved, switched on",
         [](LaidOutTree& t) {
             t.holder.SetActive(false);
             t.world.Step(0.02f);
             t.panel.SetSizeDelta({100, 50});
             t.world.Step(0.02f);
             t.holder.SetActive(true);
         }},
        {"a switched-off RectTransform's object switched off and on",
         [](LaidOutTree& t) {
             t.label.SetEnabled(false);
             t.holder.SetActive(false);
             t.world.Step(0.02f);
             t.panel.SetAnchoredPosition({-300, 0});
             t.world.Step(0.02f);
             t.holder.SetActive(true);
         }},
        {"the parent's RectTransform destroyed", [](LaidOutTree& t) { t.world.Destroy(t.panel); }},
        {"reparented, world pose kept",
         [](LaidOutTree& t) { t.label.GetTransform().SetParent(&t.canvas.GetTransform(), true); }},
        {"the canvas turned into a world canvas",
         [](LaidOutTree& t) {
             t.canvas.renderMode = engine::RenderMode::WorldSpace;
             t.canvas.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
         }},
        {"a world canvas moved",
         [](LaidOutTree& t) {
             t.canvas.renderMode = engine::RenderMode::WorldSpace;
             t.world.Step(0.02f);
             t.canvas.GetTransform().SetPosition({3, 1, 8});
         }},
        {"a world canvas's parent turned",
         [](LaidOutTree& t) {
             engine::GameObject& stand = t.world.CreateObject("Stand");
             t.canvas.GetTransform().SetParent(&stand.GetTransform());
             t.canvas.renderMode = engine::RenderMode::WorldSpace;
             t.world.Step(0.02f);
             stand.GetTransform().SetRotation(engine::math::Euler({0, 90, 0}));
         }},
        {"the root canvas put under another canvas",
         [](LaidOutTree& t) {
             engine::GameObject& outer = t.world.CreateObject("Outer");
             outer.AddComponent<Canvas>();
             t.world.Step(0.02f);
             t.canvas.GetTransform().SetParent(&outer.GetTransform());
         }},
        {"a canvas added on a plain object above the label",
         [](LaidOutTree& t) { t.holder.AddComponent<Canvas>(); }},
        {"a copy of the panel",
         [](LaidOutTree& t) { t.world.Instantiate(t.panel.GetGameObject(), &t.canvas.GetTransform()); }},
    };
    for (const Case& c : cases) {
        LaidOutTree tree;
        c.apply(tree);
        tree.world.Step(0.02f);
        tree.ExpectOnPivots(c.change);
    }
}
