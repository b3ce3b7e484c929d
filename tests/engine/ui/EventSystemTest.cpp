#include "engine/ui/EventSystem.h"

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::Button;
using engine::Canvas;
using engine::GameObject;
using engine::Input;
using engine::MouseButton;
using engine::PointerEvent;
using engine::RaycastResult;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// Records the pointer calls it gets, as "name.Call".
class PointerProbe final : public engine::Behaviour {
public:
    // Points to a list owned by the test. While it is null, calls are dropped.
    std::vector<std::string>* journal = nullptr;
    void OnPointerDown(const PointerEvent& e) override { Note("Down", e); }
    void OnPointerUp(const PointerEvent& e) override { Note("Up", e); }
    void OnPointerExit(const PointerEvent& e) override { Note("Exit", e); }
    void OnPointerClick(const PointerEvent& e) override { Note("Click", e); }

private:
    // The "(free)" ending marks a call made while the pointer holds no pressed object. It lets a
    // test tell an exit during a drag from an exit by plain hovering.
    void Note(const char* call, const PointerEvent& e) {
        if (journal) journal->push_back(GetGameObject().GetName() + "." + call + (e.pressed ? "" : "(free)"));
    }
};
// Registered while the program's static objects are set up, so the type is known by name before a
// test runs.
const bool pointerProbeRegistered = engine::RegisterComponent<PointerProbe>("PointerProbe");

// Stands in for a rendering camera: the UI reads its field of view by name.
class LensProbe final : public engine::Component {
public:
    float fieldOfView = 90;
    // Publishes the field under the text name by which the UI looks it up. Renaming that text
    // would break the lookup even though the member still compiles.
    static void Describe(engine::Fields<LensProbe>& f) { f.Field("fieldOfView", &LensProbe::fieldOfView); }
};
const bool lensProbeRegistered = engine::RegisterComponent<LensProbe>("LensProbe");

// A world with an event system, and ways to build canvases and boxes and to move the mouse.
struct UiScene {
    engine::Runtime world;
    Input& input = world.GetSystem<Input>();
    UiScene() { world.CreateObject("EventSystem").AddComponent<engine::EventSystem>(); }

    Canvas& AddCanvas(const char* name, engine::RenderMode mode = engine::RenderMode::ScreenSpaceOverlay) {
        Canvas& canvas = world.CreateObject(name).AddComponent<Canvas>();
        canvas.renderMode = mode;
        return canvas;
    }
    // A box of `size` centred `offset` from the parent's centre.
    GameObject& AddBox(const char* name, engine::Component& parent, Vec2 offset, Vec2 size = {100, 100}) {
        GameObject& object = world.CreateObject(name, &parent.GetTransform());
        object.AddComponent<engine::Image>();
        auto& rect = *object.GetComponent<engine::RectTransform>();
        rect.SetAnchoredPosition(offset);
        rect.SetSizeDelta(size);
        return object;
    }
    engine::Text& AddLabel(const char* name, GameObject& parent, Vec2 size) {
        GameObject& object = world.CreateObject(name, &parent.GetTransform());
        engine::Text& text = object.AddComponent<engine::Text>();
        object.GetComponent<engine::RectTransform>()->SetSizeDelta(size);
        return text;
    }
    Button& AddButton(const char* name, engine::Component& parent, Vec2 offset, int& clicks) {
        Button& button = AddBox(name, parent, offset).AddComponent<Button>();
        button.onClick.AddListener([&clicks] { ++clicks; });
        return button;
    }
    std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
        std::vector<std::string> names;
        for (const RaycastResult& h : hits)
            names.push_back(h.gameObject->GetName());
        return names;
    }
    void MouseTo(Vec2 p) { input.QueueMousePosition(p); }
    void Click(Vec2 p) {
        MouseTo(p);
        input.QueueMouseButton(MouseButton::Left, true);
        world.Step(0.02f);
        input.QueueMouseButton(MouseButton::Left, false);
        world.Step(0.02f);
    }

    static constexpr Vec2 Centre{960, 540};
};

struct EventSystemTest : ::testing::Test, UiScene {};

} // namespace

TEST_F(EventSystemTest, CurrentIsTheFirstActiveEnabledOne) {
    engine::EventSystem* first = engine::EventSystem::Current(world);
    ASSERT_NE(first, nullptr);
    // With its one event system disabled, the world has no current one. A disabled system is not
    // handed out as a fallback.
    first->SetEnabled(false);
    EXPECT_EQ(engine::EventSystem::Current(world), nullptr);
}

TEST_F(EventSystemTest, RayCastOrderIsScreenCanvasesThenWorldCanvasesByDistance) {
    Canvas& low = AddCanvas("Low");
    Canvas& high = AddCanvas("High");
    high.sortingOrder = 5;
    // LowFront is the later sibling and covers LowBack, and the label, as a child, lies in front
    // of LowFront. This gives Label, LowFront, LowBack within the canvas, all behind HighBox
    // because of High's sorting order.
    AddBox("LowBack", low, {0, 0}, {400, 400});
    GameObject& lowFront = AddBox("LowFront", low, {0, 0});
    AddLabel("Label", lowFront, {50, 20});
    AddBox("HighBox", high, {0, 0});
    // Covers x from 1410 to 1510, so a point at 960 misses it.
    AddBox("Elsewhere", high, {500, 0});

    Canvas& far = AddCanvas("Far", engine::RenderMode::WorldSpace);
    far.GetTransform().SetPosition({0, 0, 10});
    AddBox("FarBox", far, {0, 0}, {4, 4});
    Canvas& near = AddCanvas("Near", engine::RenderMode::WorldSpace);
    near.GetTransform().SetPosition({0, 0, 5});
    AddBox("NearBox", near, {0, 0}, {4, 4});

    // The ray serves the world canvases and the screen point serves the screen canvases. It starts
    // at the origin and runs along +z, meeting Near at 5 and Far at 10.
    const engine::PointerRay ray{{0, 0, 0}, {0, 0, 1}};
    const auto hits = engine::EventSystem::Current(world)->RaycastAll(Centre, &ray);
    EXPECT_EQ(Names(hits),
              (std::vector<std::string>{"HighBox", "Label", "LowFront", "LowBack", "NearBox", "FarBox"}))
        << "the label is hit as itself";
    EXPECT_FLOAT_EQ(hits[4].distance, 5);
    EXPECT_FLOAT_EQ(hits[5].distance, 10);
}

TEST_F(EventSystemTest, OnlyActiveEnabledRayTargetsOnLiveCanvasesAreHit) {
    Canvas& canvas = AddCanvas("Canvas");
    // The canvas object's own Image would cover the whole screen and show up in the hits, so it is
    // taken out as a ray target.
    canvas.GetGameObject().AddComponent<engine::Image>().raycastTarget = false;
    AddBox("Off", canvas, {0, 0}).SetActive(false);
    AddBox("Disabled", canvas, {0, 0}).GetComponent<engine::Image>()->SetEnabled(false);
    AddBox("NoTarget", canvas, {0, 0}).GetComponent<engine::Image>()->raycastTarget = false;
    AddBox("Hit", canvas, {0, 0});
    AddBox("Missed", canvas, {200, 0});
    engine::EventSystem& events = *engine::EventSystem::Current(world);
    EXPECT_EQ(Names(events.RaycastAll(Centre)), (std::vector<std::string>{"Hit"}));
    // The box itself stays active and enabled. Its canvas being off is enough to empty the result.
    canvas.SetEnabled(false);
    EXPECT_TRUE(events.RaycastAll(Centre).empty());
}

TEST_F(EventSystemTest, BackFaceOfAWorldCanvasIsNotHitAndWallsDoNotBlock) {
    Canvas& sign = AddCanvas("Sign", engine::RenderMode::WorldSpace);
    sign.GetTransform().SetPosition({0, 0, 5});
    AddBox("Face", sign, {0, 0}, {2, 2});
    engine::EventSystem& events = *engine::EventSystem::Current(world);
    // The sign stands at z = 5. The first ray meets its front, the second comes from z = 10 and
    // meets its back, and the third starts at z = 6 and runs away from it.
    const engine::PointerRay front{{0, 0, 0}, {0, 0, 1}};
    const engine::PointerRay back{{0, 0, 10}, {0, 0, -1}};
    const engine::PointerRay away{{0, 0, 6}, {0, 0, 1}};
    EXPECT_EQ(events.RaycastAll(Centre, &front).size(), 1u);
    EXPECT_TRUE(events.RaycastAll(Centre, &back).empty());
    EXPECT_TRUE(events.RaycastAll(Centre, &away).empty()) << "a canvas behind the ray's origin";
}

TEST_F(EventSystemTest, MouseClickGoesToTheFrontMostButtonOnly) {
    Canvas& canvas = AddCanvas("Canvas");
    int back = 0, front = 0;
    // Back covers x from 910 to 1010 and Front from 940 to 1040. The click at 960 lies on both and
    // goes to Front alone. The click at 920 lies on Back only.
    AddButton("Back", canvas, {0, 0}, back);
    AddButton("Front", canvas, {30, 0}, front);
    Click(Centre);
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
    Click(Centre - Vec2(40, 0));
    EXPECT_EQ(back, 1);
}

TEST_F(EventSystemTest, ClickOnALabelReachesItsButton) {
    Canvas& canvas = AddCanvas("Canvas");
    int clicks = 0;
    Button& button = AddButton("Button", canvas, {0, 0}, clicks);
    // The label is the front-most hit but handles no click itself, so the click is passed up to
    // the button above it.
    AddLabel("Label", button.GetGameObject(), {80, 30}).text = "Play";
    Click(Centre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, UnusableButtonIsHitButNotClickedAndBlocksWhatIsBehind) {
    Canvas& canvas = AddCanvas("Canvas");
    int back = 0, front = 0;
    AddButton("Back", canvas, {0, 0}, back);
    Button& top = AddButton("Front", canvas, {0, 0}, front);
    // An unusable button keeps its graphic as a ray target. It takes the hit, ignores it, and does
    // not hand it on to Back.
    top.interactable = false;
    EXPECT_EQ(Names(engine::EventSystem::Current(world)->RaycastAll(Centre))[0], "Front");
    Click(Centre);
    EXPECT_EQ(front, 0);
    EXPECT_EQ(back, 0);
    top.interactable = true;
    // Disabling the component is a different switch from interactable, so it is tried with
    // interactable back on.
    top.SetEnabled(false);
    Click(Centre);
    EXPECT_EQ(front, 0) << "a switched-off button is not clicked either";
}

TEST_F(EventSystemTest, GraphicThatIsNoRayTargetLetsTheClickThrough) {
    Canvas& canvas = AddCanvas("Canvas");
    int back = 0, front = 0;
    AddButton("Back", canvas, {0, 0}, back);
    // The Image is the button's only graphic. Once rays pass through it, the button cannot be
    // reached and Back gets the click.
    AddButton("Front", canvas, {0, 0}, front).GetComponent<engine::Image>()->raycastTarget = false;
    Click(Centre);
    EXPECT_EQ(back, 1);
    EXPECT_EQ(front, 0);
}

TEST_F(EventSystemTest, ScreenCanvasIsInFrontOfAWorldCanvasSeenThroughItsEventCamera) {
    GameObject& camera = world.CreateObject("Camera");
    Canvas& sign = AddCanvas("Sign", engine::RenderMode::WorldSpace);
    sign.eventCamera = &camera.GetTransform();
    sign.GetTransform().SetPosition({0, 0, 5});
    int wall = 0, hud = 0;
    Button& wallButton = AddButton("WallButton", sign, {0, 0}, wall);
    wallButton.GetComponent<engine::RectTransform>()->SetSizeDelta({1, 1});
    Canvas& screen = AddCanvas("Hud");
    AddButton("HudButton", screen, {0, 0}, hud);

    Click(Centre);
    EXPECT_EQ(hud, 1);
    EXPECT_EQ(wall, 0);
    screen.GetGameObject().SetActive(false);
    Click(Centre);
    EXPECT_EQ(wall, 1) << "the camera's ray through the screen centre is its forward";
    Click(Centre + Vec2(400, 0));
    EXPECT_EQ(wall, 1);
}

TEST_F(EventSystemTest, WorldCanvasWithoutEventCameraIsSeenThroughTheMainCameraAndItsFieldOfView) {
    GameObject& camera = world.CreateObject("Camera");
    // The sign names no event camera, so the camera is found by this tag.
    camera.SetTag("MainCamera");
    camera.AddComponent<LensProbe>();
    Canvas& sign = AddCanvas("Sign", engine::RenderMode::WorldSpace);
    sign.GetTransform().SetPosition({0, 0, 5});
    // The right edge of a 16:9 screen at 90 degrees looks along (16/9, 0, 1): x = 8.89 at z = 5.
    AddBox("Edge", sign, {8.89f, 0}, {0.5f, 0.5f});
    engine::EventSystem& events = *engine::EventSystem::Current(world);
    EXPECT_EQ(Names(events.RaycastAll({1920, 540})), (std::vector<std::string>{"Edge"}));
    // At 60 degrees the screen edge looks along (0.577 * 16/9, 0, 1), which is x = 5.13 at z = 5.
    // The box covers 8.64 to 9.14 and is missed. The new angle counts at once, without a Step.
    camera.GetComponent<LensProbe>()->fieldOfView = 60;
    EXPECT_TRUE(events.RaycastAll({1920, 540}).empty());
}

TEST_F(EventSystemTest, DownUpAndExitGoToThePressedObjectAndClickNeedsTheSameObject) {
    std::vector<std::string> journal;
    Canvas& canvas = AddCanvas("Canvas");
    AddBox("A", canvas, {-100, 0}).AddComponent<PointerProbe>().journal = &journal;
    AddBox("B", canvas, {100, 0}).AddComponent<PointerProbe>().journal = &journal;

    // A covers x from 810 to 910 and B from 1010 to 1110. The press lands on A and the release
    // happens over B. Up still goes to A, the object that was pressed, and no click follows
    // because the two differ. B hears nothing of a drag that began elsewhere.
    MouseTo(Centre - Vec2(100, 0));
    input.QueueMouseButton(MouseButton::Left, true);
    world.Step(0.02f);
    MouseTo(Centre + Vec2(100, 0));
    world.Step(0.02f);
    input.QueueMouseButton(MouseButton::Left, false);
    world.Step(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"A.Down", "A.Exit", "A.Up"}));

    journal.clear();
    Click(Centre + Vec2(100, 0));
    EXPECT_EQ(journal, (std::vector<std::string>{"B.Down", "B.Up", "B.Click"}));
    journal.clear();
    // This point is 300 above both boxes. Nothing is held now, so B's exit is marked as free.
    MouseTo(Centre + Vec2(0, 300));
    world.Step(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"B.Exit(free)"}));
}

TEST_F(EventSystemTest, TouchesArePointersOfTheirOwnAndLeaveWhenTheyEnd) {
    std::vector<std::string> journal;
    input.SetTouchscreenPresent(true);
    Canvas& canvas = AddCanvas("Canvas");
    AddBox("Look", canvas, {-200, 0}).AddComponent<PointerProbe>().journal = &journal;
    AddBox("Fire", canvas, {200, 0}).AddComponent<PointerProbe>().journal = &journal;

    input.QueueTouch(0, Centre - Vec2(200, 0), TouchPhase::Began);
    input.QueueTouch(1, Centre + Vec2(200, 0), TouchPhase::Began);
    world.Step(0.02f);
    // Touch 1 ends on Fire, which gives Up, Click and then an exit, since a lifted finger is no
    // longer over anything. Touch 0 leaves Look in the same frame, and its exit comes first
    // although its event was queued second.
    input.QueueTouch(1, Centre + Vec2(200, 0), TouchPhase::Ended);
    input.QueueTouch(0, Centre - Vec2(200, 300), TouchPhase::Moved);
    world.Step(0.02f);
    // Look was already left, so the cancelled touch brings it an Up but neither a click nor a
    // second exit.
    input.QueueTouch(0, Centre - Vec2(200, 300), TouchPhase::Canceled);
    world.Step(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"Look.Down", "Fire.Down", "Look.Exit", "Fire.Up",
                                                 "Fire.Click", "Fire.Exit(free)", "Look.Up"}));
    // Touches must not be passed on as a pressed mouse button.
    EXPECT_FALSE(input.GetMouse()->IsPressed(MouseButton::Left));
}

TEST_F(EventSystemTest, ADestroyedPressedObjectGetsNoMoreCalls) {
    std::vector<std::string> journal;
    Canvas& canvas = AddCanvas("Canvas");
    GameObject& a = AddBox("A", canvas, {0, 0});
    a.AddComponent<PointerProbe>().journal = &journal;
    MouseTo(Centre);
    input.QueueMouseButton(MouseButton::Left, true);
    world.Step(0.02f);
    // The object goes away between press and release. The event system must forget it, so neither
    // an exit nor an up follows the first call.
    world.Destroy(a);
    world.Step(0.02f);
    input.QueueMouseButton(MouseButton::Left, false);
    world.Step(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"A.Down"}));
}

TEST_F(EventSystemTest, CanvasesAndEventSystemsSwitchedOnLateKeepTheirCreationOrder) {
    // Same order, full-screen boxes: the later-created canvas is in front, however late the earlier one
    // was first switched on.
    GameObject& firstObject = world.CreateObject("First");
    // Switched off before the Canvas is added, so the canvas first becomes active only after
    // Second has been through a step.
    firstObject.SetActive(false);
    Canvas& first = firstObject.AddComponent<Canvas>();
    AddBox("FirstBox", first, {0, 0}, {1920, 1080});
    Canvas& second = AddCanvas("Second");
    AddBox("SecondBox", second, {0, 0}, {1920, 1080});
    world.Step(0.02f);
    first.GetGameObject().SetActive(true);
    world.Step(0.02f);
    EXPECT_EQ(Names(engine::EventSystem::Current(world)->RaycastAll(Centre)),
              (std::vector<std::string>{"SecondBox", "FirstBox"}));

    engine::EventSystem* original = engine::EventSystem::Current(world);
    // The fixture's system is the oldest. With it off and the sleeper still inactive, Later is the
    // one left. Switching the others on again moves the choice back to the older one: first
    // earlier, then original.
    original->GetGameObject().SetActive(false);
    GameObject& sleeper = world.CreateObject("Sleeper");
    sleeper.SetActive(false);
    auto& earlier = sleeper.AddComponent<engine::EventSystem>();
    auto& later = world.CreateObject("Later").AddComponent<engine::EventSystem>();
    EXPECT_EQ(engine::EventSystem::Current(world), &later);
    sleeper.SetActive(true);
    EXPECT_EQ(engine::EventSystem::Current(world), &earlier);
    original->GetGameObject().SetActive(true);
    EXPECT_EQ(engine::EventSystem::Current(world), original);
    // Destroys the component alone, and no Step runs before the next check.
    world.Destroy(*original);
    EXPECT_EQ(engine::EventSystem::Current(world), &earlier) << "a destroyed one is gone at once";
}

TEST_F(EventSystemTest, DestroyedAndSwitchedOffCanvasesAreNotHit) {
    Canvas& gone = AddCanvas("Gone");
    AddBox("GoneBox", gone, {0, 0});
    Canvas& off = AddCanvas("Off");
    AddBox("OffBox", off, {0, 0});
    Canvas& kept = AddCanvas("Kept");
    AddBox("KeptBox", kept, {0, 0});
    // No Step runs between the destruction and the first ray cast, so the result must leave the
    // canvas out before the frame has cleaned up. The second cast repeats the check after a frame.
    world.Destroy(gone.GetGameObject());
    off.GetGameObject().SetActive(false);
    EXPECT_EQ(Names(engine::EventSystem::Current(world)->RaycastAll(Centre)),
              (std::vector<std::string>{"KeptBox"}))
        << "before the end of the frame too";
    world.Step(0.02f);
    EXPECT_EQ(Names(engine::EventSystem::Current(world)->RaycastAll(Centre)),
              (std::vector<std::string>{"KeptBox"}));
}

namespace {

// A still mouse over two screen boxes (Front in front of Back) and, through the main camera, over a box on
// a world canvas; each case changes one thing the hit is made of.
struct StillPointer : UiScene {
    Canvas& screen = AddCanvas("Screen");
    engine::CanvasScaler& scaler = screen.GetGameObject().AddComponent<engine::CanvasScaler>();
    Canvas& under = AddCanvas("Under");
    GameObject& back = Target(AddBox("Back", screen, {-500, 0}, {400, 400}));
    GameObject& front = Target(AddBox("Front", screen, {-500, 0}));
    GameObject& other = Target(AddBox("Other", under, {-500, 0}));
    GameObject& camera = world.CreateObject("Camera");
    Canvas& sign = AddCanvas("Sign", engine::RenderMode::WorldSpace);
    GameObject& signBox = Target(AddBox("SignBox", sign, {0, 0}, {4, 4}));

    static constexpr Vec2 OverFront = Centre + Vec2(-470, 0);
    static constexpr Vec2 OverSign = Centre;

    StillPointer() {
        scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
        under.sortingOrder = -1;
        camera.SetTag(engine::UiSystem::MainCameraTag);
        sign.GetTransform().SetPosition({0, 0, 5});
    }
    GameObject& Target(GameObject& box) {
        box.AddComponent<PointerProbe>();
        return box;
    }
    std::string Hovered() {
        for (GameObject* box : {&back, &front, &other, &signBox})
            if (box->IsAlive() &&
                world.GetSystem<engine::UiSystem>().PointerStateOf(*box) == engine::PointerOver::Hovered)
                return box->GetName();
        for (GameObject* box : world.FindGameObjectsWithTag("Late"))
            if (world.GetSystem<engine::UiSystem>().PointerStateOf(*box) == engine::PointerOver::Hovered)
                return box->GetName();
        return "";
    }
};

} // namespace

TEST(StillPointerTest, TheHitFollowsEveryChangeOfWhatIsUnderAStillMouse) {
    struct Case {
        const char* change;
        Vec2 point;
        const char* before;
        std::function<void(StillPointer&)> apply;
        const char* after;
    };
    using engine::RectTransform;
    const Case cases[] = {
        {"the mouse moved", StillPointer::OverFront, "Front",
         [](StillPointer& t) { t.MouseTo(StillPointer::OverFront + Vec2(150, 0)); }, "Back"},
        {"a box moved by its field", StillPointer::OverFront, "Front",
         [](StillPointer& t) {
             t.front.GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});
         },
         "Back"},
        {"a box's size written through the field table", StillPointer::OverFront, "Front",
         [](StillPointer& t) {
             RectTransform& rect = *t.front.GetComponent<RectTransform>();
             *engine::FindField<Vec2>(rect, rect.GetType(), "sizeDelta") = {10, 10};
         },
         "Back"},
        {"a graphic no longer a ray target", StillPointer::OverFront, "Front",
         [](StillPointer& t) { t.front.GetComponent<engine::Image>()->raycastTarget = false; }, "Back"},
        {"a graphic a ray target again", StillPointer::OverFront, "Front",
         [](StillPointer& t) {
             t.front.GetComponent<engine::Image>()->raycastTarget = false;
             t.world.Step(0.02f);
             t.front.GetComponent<engine::Image>()->raycastTarget = true;
         },
         "Front"},
        {"a graphic switched off", StillPointer::OverFront, "Front",
         [](StillPointer& t) { t.front.GetComponent<engine::Image>()->SetEnabled(false); }, "Back"},
        {"a box switched off", StillPointer::OverFront, "Front",
         [](StillPointer& t) { t.front.SetActive(false); }, "Back"},
        {"a box destroyed", StillPointer::OverFront, "Front",
         [](StillPointer& t) { t.world.Destroy(t.front); }, "Back"},
        {"a box put under a switched-off object", StillPointer::OverFront, "Front",
         [](StillPointer& t) {
             GameObject& shelf = t.world.CreateObject("Shelf", &t.screen.GetTransform());
             shelf.SetActive(false);
             t.world.Step(0.02f);
             t.front.GetTransform().SetParent(&shelf.GetTransform());
         },
         "Back"},
        {"a new box in front", StillPointer::OverFront, "Front",
         [](StillPointer& t) {
             t.Target(t.AddBox("Newer", t.screen, {-500, 0})).SetTag("Late");
         },
         "Newer"},
        {"a canvas's sorting order", StillPointer::OverFront, "Front",
         [](StillPointer& t) { t.under.sortingOrder = 5; }, "Other"},
        {"a canvas switched off", StillPointer::OverFront, "Front",
         [](StillPointer& t) { t.screen.SetEnabled(false); }, "Other"},
        {"the canvas scale", StillPointer::OverFront, "Front",
         [](StillPointer& t) { t.scaler.scaleFactor = 0.5f; }, "Other"},
        {"the screen size", StillPointer::OverFront, "Front",
         [](StillPointer& t) {
             t.world.App().screenWidth = 800;
             t.world.App().screenHeight = 600;
         },
         ""},
        {"the camera turned", StillPointer::OverSign, "SignBox",
         [](StillPointer& t) {
             t.camera.GetTransform().SetRotation(engine::math::Euler({0, 90, 0}));
         },
         ""},
        {"the world canvas moved", StillPointer::OverSign, "SignBox",
         [](StillPointer& t) {
             t.sign.GetTransform().SetPosition({50, 0, 5});
         },
         ""},
        {"the world canvas's parent turned", StillPointer::OverSign, "SignBox",
         [](StillPointer& t) {
             GameObject& stand = t.world.CreateObject("Stand");
             t.sign.GetTransform().SetParent(&stand.GetTransform());
             t.world.Step(0.02f);
             stand.GetTransform().SetRotation(engine::math::Euler({0, 90, 0}));
         },
         ""},
        {"the world canvas seen through another camera", StillPointer::OverSign, "SignBox",
         [](StillPointer& t) {
             GameObject& aside = t.world.CreateObject("Aside");
             aside.GetTransform().SetPosition({50, 0, 0});
             t.sign.eventCamera = &aside.GetTransform();
         },
         ""},
        {"another camera tagged as the main one", StillPointer::OverSign, "SignBox",
         [](StillPointer& t) {
             t.camera.SetTag("Untagged");
             GameObject& aside = t.world.CreateObject("Aside");
             aside.GetTransform().SetPosition({50, 0, 0});
             aside.SetTag(engine::UiSystem::MainCameraTag);
         },
         ""},
    };
    for (const Case& c : cases) {
        StillPointer t;
        t.MouseTo(c.point);
        t.world.Step(0.02f);
        t.world.Step(0.02f);
        EXPECT_EQ(t.Hovered(), c.before) << c.change;
        c.apply(t);
        t.world.Step(0.02f);
        EXPECT_EQ(t.Hovered(), c.after) << c.change;
    }
}
