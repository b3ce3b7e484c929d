// What a person can reach on screen: for every scene the game reaches and the window sizes people play
// at, every usable control that is drawn lies inside the window and is the first thing the pointer hits
// at its own centre, and every drawn element of a screen canvas lies inside the window.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/menus/SettingsMenu.h"
#include "game/player/MobileControls.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

struct WindowSize {
    int width, height;
};
constexpr WindowSize Sizes[] = {{1280, 720}, {960, 540}, {1920, 1080}, {2560, 1080}, {1024, 768}};
const char* const ReachedScenes[] = {"Startup", "NewMainMenu", "MainMenu", "Office",     "Basement",
                                     "Shop",    "Story",       "Extras",   "LivingRoom", "Trial"};

std::string PathOf(const GameObject& object) {
    std::string path = object.GetName();
    for (const engine::Transform* t = object.GetTransform().GetParent(); t; t = t->GetParent())
        path = t->GetGameObject().GetName() + "/" + path;
    return path;
}

std::string Where(const std::string& scene, WindowSize size) {
    return scene + " at " + std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::string Show(const RectTransform::Rect& r) {
    std::ostringstream s;
    s << "(" << r.min.x << ", " << r.min.y << ")-(" << r.max.x << ", " << r.max.y << ")";
    return s.str();
}

bool Inside(const RectTransform::Rect& r, WindowSize size) {
    constexpr float slack = 0.5f; // pixels, for rounding of the scale
    return r.min.x >= -slack && r.min.y >= -slack && r.max.x <= static_cast<float>(size.width) + slack &&
           r.max.y <= static_cast<float>(size.height) + slack;
}

// Drawn: active, on an enabled screen canvas, with a graphic that puts something on the screen.
bool IsOnScreenCanvas(const GameObject& object) {
    const auto* rect = object.GetComponent<RectTransform>();
    if (!rect || !object.IsActiveInHierarchy()) return false;
    const engine::Canvas* root = rect->GetRootCanvas();
    if (!root || root->IsWorldSpace() || !root->IsActiveAndEnabled()) return false;
    for (const engine::Transform* t = &object.GetTransform(); t; t = t->GetParent())
        if (const auto* c = t->GetGameObject().GetComponentOfExactType<engine::Canvas>();
            c && !c->IsEnabled())
            return false;
    return true;
}

// The touch layer shows only while touch is in use; with no touchscreen its plates are not part of the
// desktop view, whatever state the layer's own objects are in.
bool IsHiddenTouchLayer(const GameObject& object) {
    if (object.GetWorld().GetSystem<engine::Input>().GetTouchscreen()) return false;
    for (const engine::Transform* t = &object.GetTransform(); t; t = t->GetParent())
        if (t->GetGameObject().GetComponent<game::MobileControls>()) return true;
    return false;
}

bool IsDrawn(const GameObject& object) {
    if (!IsOnScreenCanvas(object) || IsHiddenTouchLayer(object)) return false;
    if (const auto* image = object.GetComponent<engine::Image>();
        image && image->IsEnabled() && image->color.a > 0 && image->fillAmount > 0)
        return true;
    const auto* text = object.GetComponent<engine::Text>();
    return text && text->IsEnabled() && text->color.a > 0 && !text->text.empty();
}

// A control is drawn when its own graphic or one below it is.
bool IsControlDrawn(const GameObject& control) {
    if (IsDrawn(control)) return true;
    for (const engine::Transform* child : control.GetTransform().Children())
        if (IsControlDrawn(child->GetGameObject())) return true;
    return false;
}

bool IsAncestorOf(const GameObject& above, const GameObject& object) {
    for (const engine::Transform* t = &object.GetTransform(); t; t = t->GetParent())
        if (&t->GetGameObject() == &above) return true;
    return false;
}

// A control is hidden behind an open panel (a near-opaque backdrop that takes rays and holds controls of
// its own, like the settings page) when the pointer at its centre meets that panel or what is on it.
bool IsBehindAPanel(const GameObject& control, const GameObject& frontHit) {
    constexpr float opaque = 0.8f;
    for (const engine::Transform* t = &frontHit.GetTransform(); t; t = t->GetParent()) {
        const GameObject& panel = t->GetGameObject();
        const auto* backdrop = panel.GetComponent<engine::Image>();
        if (!backdrop || !backdrop->raycastTarget || backdrop->color.a < opaque ||
            IsAncestorOf(panel, control))
            continue;
        if (!panel.GetComponentsInChildren<engine::Selectable>().empty()) return true;
    }
    return false;
}

// The nearest control at or above the object, or nullptr.
const GameObject* ControlAbove(const GameObject& object) {
    for (const engine::Transform* t = &object.GetTransform(); t; t = t->GetParent())
        if (t->GetGameObject().GetComponent<engine::Selectable>()) return &t->GetGameObject();
    return nullptr;
}

// Behind an open panel, by what the pointer meets at the element's centre.
bool IsBehindAnyPanel(const GameObject& object, engine::World& world) {
    const auto* rect = object.GetComponent<RectTransform>();
    std::vector<engine::RaycastResult> hits =
        world.GetSystem<engine::UiSystem>().RaycastAll(rect->GetWorldRect().Center(), nullptr);
    std::erase_if(hits, [](const engine::RaycastResult& hit) { return IsHiddenTouchLayer(*hit.gameObject); });
    return !hits.empty() && IsBehindAPanel(object, *hits[0].gameObject);
}

// The centre of the control that a drawn label with this text belongs to.
std::optional<Vec2> DrawnControlLabelled(engine::World& world, const std::string& label) {
    for (engine::Text* text : world.FindObjectsOfType<engine::Text>()) {
        if (text->text != label || !IsDrawn(text->GetGameObject())) continue;
        GameObject* handler = engine::UiSystem::FindHandler(&text->GetGameObject());
        if (!handler || !handler->GetComponent<engine::Selectable>()) continue;
        return handler->GetComponent<RectTransform>()->GetWorldRect().Center();
    }
    return std::nullopt;
}

class ScreenLayoutAudit : public ::testing::TestWithParam<const char*> {
protected:
    // The scene as a player first meets it at each size, after a second of play; then, where the scene
    // has the settings panel, with the panel opened and with its help page opened, each by a mouse
    // click on the drawn button. And once more as a person on a touch device meets it, after a first tap
    // where no control is (the right half of the screen turns the view).
    template <class Check>
    void ForEachSize(Check check) {
        for (const WindowSize size : Sizes)
            for (const bool touch : {false, true}) {
                engine::LogCapture log;
                engine::Runtime world;
                world.App().screenWidth = size.width;
                world.App().screenHeight = size.height;
                world.App().isMobilePlatform = touch;
                const engine::LoadStatus loaded = world.Scenes().LoadNow(GetParam());
                ASSERT_TRUE(loaded) << loaded.message;
                engine::InputScript script;
                const auto play = [&](double seconds) {
                    for (double t = 0; t + 1e-9 < seconds; t += 1 / 60.0) {
                        script.Apply(world);
                        world.Step(1 / 60.f);
                    }
                };
                play(1);
                const std::string scene = world.Scenes().GetActiveSceneName();
                if (touch) {
                    const double now = world.Time().realtimeSinceStartup;
                    const Vec2 at{size.width * 0.9f, size.height * 0.5f};
                    std::ostringstream events;
                    events << R"([{"t": )" << now << R"(, "device": "Touchscreen", "present": true},)"
                           << R"({"t": )" << now << R"(, "touch": 0, "position": [)" << at.x << ", " << at.y
                           << R"(], "phase": "Began"},)"
                           << R"({"t": )" << now + 0.05 << R"(, "touch": 0, "position": [)" << at.x << ", "
                           << at.y << R"(], "phase": "Ended"}])";
                    ASSERT_TRUE(script.LoadText(events.str()).ok);
                    play(0.5);
                    check(world, size, Where(scene, size) + " by touch");
                    continue;
                }
                check(world, size, Where(scene, size));
                if (world.FindObjectsOfType<game::SettingsMenu>().empty()) continue;
                for (const char* label : {"Settings", "How to play"}) {
                    const std::optional<Vec2> at = DrawnControlLabelled(world, label);
                    ASSERT_TRUE(at) << Where(scene, size) << ": no drawn \"" << label << "\" button";
                    const double now = world.Time().realtimeSinceStartup;
                    std::ostringstream events;
                    events << R"([{"t": )" << now << R"(, "device": "Mouse", "present": true},)"
                           << R"({"t": )" << now << R"(, "mousePosition": [)" << at->x << ", " << at->y
                           << "]},"
                           << R"({"t": )" << now << R"(, "mouseClick": "Left"}])";
                    ASSERT_TRUE(script.LoadText(events.str()).ok);
                    play(0.5);
                    check(world, size, Where(scene, size) + " after \"" + label + "\"");
                }
            }
    }
};

TEST_P(ScreenLayoutAudit, EveryDrawnControlIsInsideTheWindowAndTakesThePointerAtItsCentre) {
    ForEachSize([](engine::World& world, WindowSize size, const std::string& where) {
        auto& ui = world.GetSystem<engine::UiSystem>();
        for (engine::Selectable* control : world.FindObjectsOfType<engine::Selectable>()) {
            GameObject& object = control->GetGameObject();
            if (!control->IsInteractable() || !IsControlDrawn(object)) continue;
            const RectTransform::Rect r = object.GetComponent<RectTransform>()->GetWorldRect();
            EXPECT_TRUE(Inside(r, size)) << where << ": " << PathOf(object) << " is drawn at " << Show(r);
            std::vector<engine::RaycastResult> hits = ui.RaycastAll(r.Center(), nullptr);
            std::erase_if(
                hits, [](const engine::RaycastResult& hit) { return IsHiddenTouchLayer(*hit.gameObject); });
            if (!hits.empty() && IsBehindAPanel(object, *hits[0].gameObject)) continue;
            const GameObject* first =
                hits.empty() ? nullptr : engine::UiSystem::FindHandler(hits[0].gameObject);
            EXPECT_EQ(first, &object)
                << where << ": at the centre of " << PathOf(object) << " the pointer meets "
                << (hits.empty() ? std::string("nothing") : PathOf(*hits[0].gameObject));
        }
    });
}

TEST_P(ScreenLayoutAudit, EveryDrawnElementOfAScreenCanvasIsInsideTheWindow) {
    ForEachSize([](engine::World& world, WindowSize size, const std::string& where) {
        for (RectTransform* rect : world.FindObjectsOfType<RectTransform>()) {
            const GameObject& object = rect->GetGameObject();
            if (!IsDrawn(object)) continue;
            const RectTransform::Rect r = rect->GetWorldRect();
            EXPECT_TRUE(Inside(r, size)) << where << ": " << PathOf(object) << " is drawn at " << Show(r);
        }
    });
}

// Controls do not lie on one another, so each can be used over the whole of its drawn rectangle.
TEST_P(ScreenLayoutAudit, DrawnControlsDoNotOverlap) {
    ForEachSize([](engine::World& world, WindowSize, const std::string& where) {
        std::vector<const GameObject*> drawn;
        for (engine::Selectable* control : world.FindObjectsOfType<engine::Selectable>())
            if (control->IsInteractable() && IsControlDrawn(control->GetGameObject()) &&
                !IsBehindAnyPanel(control->GetGameObject(), world))
                drawn.push_back(&control->GetGameObject());
        for (std::size_t i = 0; i < drawn.size(); ++i)
            for (std::size_t j = i + 1; j < drawn.size(); ++j) {
                const RectTransform::Rect ra = drawn[i]->GetComponent<RectTransform>()->GetWorldRect();
                const RectTransform::Rect rb = drawn[j]->GetComponent<RectTransform>()->GetWorldRect();
                const Vec2 overlap = glm::min(ra.max, rb.max) - glm::max(ra.min, rb.min);
                if (overlap.x > 1 && overlap.y > 1)
                    ADD_FAILURE() << where << ": " << PathOf(*drawn[i]) << " " << Show(ra) << " overlaps "
                                  << PathOf(*drawn[j]) << " " << Show(rb);
            }
    });
}

// Labels do not cover one another. The labels of one control (a name on the left of its plate, a price
// on the right) are laid out by their alignment within it, so only labels of different controls, or
// outside any, are compared.
TEST_P(ScreenLayoutAudit, DrawnLabelsDoNotOverlap) {
    ForEachSize([](engine::World& world, WindowSize, const std::string& where) {
        std::vector<const engine::Text*> drawn;
        for (engine::Text* text : world.FindObjectsOfType<engine::Text>())
            if (IsDrawn(text->GetGameObject())) drawn.push_back(text);
        for (std::size_t i = 0; i < drawn.size(); ++i)
            for (std::size_t j = i + 1; j < drawn.size(); ++j) {
                const GameObject& a = drawn[i]->GetGameObject();
                const GameObject& b = drawn[j]->GetGameObject();
                const RectTransform::Rect ra = a.GetComponent<RectTransform>()->GetWorldRect();
                const RectTransform::Rect rb = b.GetComponent<RectTransform>()->GetWorldRect();
                const Vec2 overlap = glm::min(ra.max, rb.max) - glm::max(ra.min, rb.min);
                const GameObject* control = ControlAbove(a);
                if (control && control == ControlAbove(b)) continue;
                if (overlap.x > 1 && overlap.y > 1 && !IsBehindAnyPanel(a, world) &&
                    !IsBehindAnyPanel(b, world))
                    ADD_FAILURE() << where << ": " << PathOf(a) << " " << Show(ra) << " overlaps "
                                  << PathOf(b) << " " << Show(rb);
            }
    });
}

// Only what takes pointer events, and the backdrops of panels that hold controls, take UI rays on a
// screen canvas; decoration lets the pointer through to what is behind it.
TEST_P(ScreenLayoutAudit, OnlyControlsAndPanelBackdropsTakeThePointer) {
    ForEachSize([](engine::World& world, WindowSize, const std::string& where) {
        for (engine::Graphic* graphic : world.FindObjectsOfType<engine::Graphic>(true)) {
            GameObject& object = graphic->GetGameObject();
            const engine::Canvas* canvas = graphic->GetCanvas();
            if (!graphic->raycastTarget || !canvas || canvas->IsWorldSpace()) continue;
            const bool handled = engine::UiSystem::FindHandler(&object) != nullptr;
            const bool backdrop = !object.GetComponentsInChildren<engine::Selectable>(true).empty();
            EXPECT_TRUE(handled || backdrop)
                << where << ": " << PathOf(object) << " is decoration that takes the pointer";
        }
    });
}

// Text keeps to a readable size in the smallest window: the canvas's scale times the label's size.
TEST_P(ScreenLayoutAudit, EveryDrawnTextIsReadableInTheSmallestWindow) {
    constexpr float smallestReadable = 12; // pixels
    engine::Runtime world;
    world.App().screenWidth = 960;
    world.App().screenHeight = 540;
    const engine::LoadStatus loaded = world.Scenes().LoadNow(GetParam());
    ASSERT_TRUE(loaded) << loaded.message;
    world.StepSeconds(1, 1 / 60.f);
    for (engine::Text* text : world.FindObjectsOfType<engine::Text>()) {
        const GameObject& object = text->GetGameObject();
        if (!IsDrawn(object)) continue;
        const float pixels = text->fontSize * text->GetCanvas()->GetScaleFactor();
        EXPECT_GE(pixels, smallestReadable)
            << Where(world.Scenes().GetActiveSceneName(), {960, 540}) << ": " << PathOf(object) << " \""
            << text->text << "\" is " << pixels << " px high";
    }
}

INSTANTIATE_TEST_SUITE_P(ReachedScenes, ScreenLayoutAudit, ::testing::ValuesIn(ReachedScenes),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
