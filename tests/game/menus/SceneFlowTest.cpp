/*
 * Drives the menu components inside a test world and checks which scene, label or state comes out.
 * The tests share one pattern: register small marker scenes, put the component under test on a
 * fresh object, then press, walk in or step frames and look at the result. A load asked for by a
 * button or a trigger takes effect only when a frame is stepped, so a check made before Frames
 * still sees the old scene. Saved progress reaches the components through the world's preference
 * store. The parameterised suites keep their inputs in case tables and run one test body for each
 * row.
 */
#include "MenusFixture.h"

#include "engine/anim/Animator.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/menus/AutoSceneloader.h"
#include "game/menus/ContinueButton.h"
#include "game/menus/ContinueGameLoader.h"
#include "game/menus/LevelTrans.h"
#include "game/menus/LoadLiving.h"
#include "game/menus/LoadLivingRoom.h"
#include "game/menus/MainMenuLoader.h"
#include "game/menus/SaveCheckUI.h"
#include "game/menus/SceneTrial.h"
#include "game/menus/WallExit.h"

#include <functional>
#include <optional>

namespace menus_test {
namespace {

using game::ContinueGameLoader;

// Every scene the menus reach, each a scene of one object named after it.
class SceneFlowTest : public MenusTest {
protected:
    // For "Shop" the raw string builds [{"name": "Shop Marker"}]. The marker lets a test prove
    // that a scene's content was created, not just that its name became the active one.
    SceneFlowTest() {
        for (const char* name : {"NewMainMenu", "MainMenu", "LivingRoom", "Story", "Office", "Basement",
                                 "Shop", "Extras", "Trial"})
            Scene(name, std::string(R"([{"name": ")") + name + R"( Marker"}])");
    }
    engine::PreferenceStore& Prefs() { return world.Prefs(); }
};

// ---- Chapter choice ----

struct ChapterCase {
    // Becomes the suffix of the generated test name, so it has to be unique in its table and free
    // of spaces and punctuation.
    const char* name;
    // Empty means the key is never stored, which is a different input from a stored 0.
    std::optional<int> hour; // "Save_Hour"
    std::optional<int> am;   // "Save_AM"
    // The test compares with 2 only, so a value other than 2 stands for the Office chapter.
    int chapter;
};

class ChapterTest : public SceneFlowTest, public ::testing::WithParamInterface<ChapterCase> {};

// The same saved time must give the same answer twice, first in the label after set-up and then in
// the scene after the click. With hour 8 and the AM flag at 1 both have to point to the Basement;
// with hour 7 both point to the Office.
TEST_P(ChapterTest, SavedHourPicksTheLabelAndTheScene) {
    const ChapterCase& c = GetParam();
    if (c.hour) Prefs().SetInt("Save_Hour", *c.hour);
    if (c.am) Prefs().SetInt("Save_AM", *c.am);
    Prefs().SetInt("Save_Minute", 59); // never read
    // The label starts with a text that matches neither expected result, so the check fails if
    // set-up does not write to it.
    engine::Text& label = Label("Continue Label", "Continue");
    auto& loader = world.CreateObject("Continue").AddComponent<ContinueGameLoader>();
    loader.buttonText = &label;
    // One frame lets the loader start, and that is when it writes the label. The reference to the
    // label must be in place before this.
    Frames(1);
    EXPECT_EQ(label.text, c.chapter == 2 ? "Part 2 : The Basement" : "Part 1 : The Office");
    loader.ContinueGame();
    Frames(1);
    EXPECT_EQ(ActiveScene(), c.chapter == 2 ? "Basement" : "Office");
}

// The rows pin the boundary between 7 and 8 in the morning, and the flag rule: only exactly 1
// counts as AM, so hour 3 is chapter 2 with the flag absent or at 2. Hour 12 with the flag at 1
// counts as 0 and stays in chapter 1, while 12 with the flag at 0 is chapter 2. Hours off the dial
// are not rejected: 25 AM lands in chapter 2 and -3 AM in chapter 1.
INSTANTIATE_TEST_SUITE_P(SavedTimes, ChapterTest,
                         ::testing::Values(ChapterCase{"NoSave", std::nullopt, std::nullopt, 1},
                                           ChapterCase{"OnlyTheAmFlag", std::nullopt, 0, 1},
                                           ChapterCase{"SevenAM", 7, 1, 1}, ChapterCase{"EightAM", 8, 1, 2},
                                           ChapterCase{"ElevenAM", 11, 1, 2},
                                           ChapterCase{"TwelveAMIsHourZero", 12, 1, 1},
                                           ChapterCase{"TwelvePM", 12, 0, 2}, ChapterCase{"OnePM", 1, 0, 2},
                                           ChapterCase{"HourWithoutAmFlagCountsAsPm", 3, std::nullopt, 2},
                                           ChapterCase{"AmFlagOtherThanOneCountsAsPm", 3, 2, 2},
                                           ChapterCase{"OddHourPastTheDial", 25, 1, 2},
                                           ChapterCase{"NegativeHour", -3, 0, 2},
                                           ChapterCase{"NegativeHourAM", -3, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The keys change after the label was written. The label keeps its first text through two more
// frames, but ContinueGame reads the store again, and 9 AM lies past the boundary at 8, so the
// click leads to the Basement.
TEST_F(SceneFlowTest, TheLabelIsSetOnceButTheClickFollowsTheKeysOfTheMoment) {
    engine::Text& label = Label("Continue Label");
    auto& loader = world.CreateObject("Continue").AddComponent<ContinueGameLoader>();
    loader.buttonText = &label;
    Frames(1);
    Prefs().SetInt("Save_Hour", 9);
    Prefs().SetInt("Save_AM", 1);
    Frames(2);
    EXPECT_EQ(label.text, "Part 1 : The Office");
    loader.ContinueGame();
    Frames(1);
    EXPECT_EQ(ActiveScene(), "Basement");
}

// A missing label must not stop the loader: the log names the field once, and the click still
// picks a chapter. With no saved keys that is the Office.
TEST_F(SceneFlowTest, ChapterButtonWithoutItsLabelLogsTheFieldAndStillLoads) {
    auto& loader = world.CreateObject("Continue").AddComponent<ContinueGameLoader>();
    Frames(1);
    EXPECT_EQ(log.CountContaining("buttonText"), 1);
    loader.ContinueGame();
    Frames(1);
    EXPECT_EQ(ActiveScene(), "Office");
}

// ---- Save-gated control ----

struct GateCase {
    const char* name;
    // Keys that must all be present in the store; their values play no part.
    std::vector<std::string> required;
    bool usable;
};

class SaveCheckTest : public SceneFlowTest, public ::testing::WithParamInterface<GateCase> {};

// The store holds an integer and a float but no Save_AM, so one row can ask for keys of mixed type
// and another for a key that is absent.
TEST_P(SaveCheckTest, ControlIsUsableOnlyWhenEveryKeyExists) {
    Prefs().SetInt("Save_Hour", 3);
    Prefs().SetFloat("Save_Power", 40);
    engine::GameObject& object = world.CreateObject("Restart");
    auto& image = object.AddComponent<engine::Image>();
    // Three different channel values show that a shut gate leaves the image's hue alone.
    image.color = {0.2f, 0.4f, 0.6f, 1};
    auto& button = object.AddComponent<engine::Button>();
    engine::Text& text = Label("Restart Label");
    text.color = {1, 1, 1, 1};
    auto& gate = world.CreateObject("Gate").AddComponent<game::SaveCheckUI>();
    gate.uiElement = &button;
    gate.uiText = &text;
    gate.requiredKeys = GetParam().required;
    Frames(1);
    EXPECT_EQ(button.interactable, GetParam().usable);
    if (GetParam().usable) {
        EXPECT_EQ(text.color, (engine::Color{1, 1, 1, 1}));
        EXPECT_EQ(image.color, (engine::Color{0.2f, 0.4f, 0.6f, 1}));
    } else {
        // The text colour is replaced as a whole, from opaque white to a translucent grey.
        EXPECT_EQ(text.color, (engine::Color{0.5f, 0.5f, 0.5f, 0.4f}));
        // The image keeps its red, green and blue; only its alpha drops from 1 to 0.5.
        EXPECT_EQ(image.color, (engine::Color{0.2f, 0.4f, 0.6f, 0.5f}));
    }
}

// An empty key list shuts the gate. A plain "all keys exist" loop would call an empty list
// satisfied, so this row guards the special case.
INSTANTIATE_TEST_SUITE_P(
    Keys, SaveCheckTest,
    ::testing::Values(GateCase{"AllPresentOfAnyType", {"Save_Hour", "Save_Power"}, true},
                      GateCase{"OneOfSeveralMissing", {"Save_Hour", "Save_AM", "Save_Power"}, false},
                      GateCase{"NoKeysListed", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Both references stay null, which must not be logged as an error. RestartScene goes to
// "MainMenu", a different scene from the "NewMainMenu" that the mainmenu button loads.
TEST_F(SceneFlowTest, SaveGateWithoutReferencesStillStartsAndRestartLoadsTheOldMenu) {
    auto& gate = world.CreateObject("Gate").AddComponent<game::SaveCheckUI>();
    Frames(1);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    gate.RestartScene();
    Frames(1);
    EXPECT_EQ(ActiveScene(), "MainMenu");
}

// Before the clearing, 9 AM would have meant the Basement and an open gate. Both results therefore
// change only if DeleteAll really removed the keys.
TEST_F(SceneFlowTest, AfterAClearingTheChapterIsOneAndTheGateIsShut) {
    Prefs().SetInt("Save_Hour", 9);
    Prefs().SetInt("Save_AM", 1);
    Prefs().DeleteAll();
    engine::Text& label = Label("Continue Label");
    world.CreateObject("Continue").AddComponent<ContinueGameLoader>().buttonText = &label;
    auto& button = world.CreateObject("Restart").AddComponent<engine::Button>();
    auto& gate = world.CreateObject("Gate").AddComponent<game::SaveCheckUI>();
    gate.uiElement = &button;
    gate.requiredKeys = {"Save_Hour"};
    Frames(1);
    EXPECT_EQ(label.text, "Part 1 : The Office");
    EXPECT_FALSE(button.interactable);
}

// ---- Buttons ----

struct ButtonCase {
    const char* name;
    // Receives the bare object and adds its own component, so one test body can serve different
    // component types.
    std::function<void(engine::GameObject&)> press;
    const char* scene;
};

class MenuButtonTest : public SceneFlowTest, public ::testing::WithParamInterface<ButtonCase> {};

// No scene is active at the start, so the empty name right after the press proves that the load
// was only requested and has not yet happened.
TEST_P(MenuButtonTest, EachButtonLoadsItsSceneAtTheEndOfTheFrame) {
    engine::GameObject& object = world.CreateObject("Buttons");
    GetParam().press(object);
    EXPECT_EQ(ActiveScene(), "") << "the caller runs to its end first";
    Frames(1);
    EXPECT_EQ(ActiveScene(), GetParam().scene);
    EXPECT_TRUE(world.Find(std::string(GetParam().scene) + " Marker"));
}

// Turns a member function into a press action. T is deduced from the pointer, and the component is
// added and called in one go, so the operation has to work before the component has lived through
// a frame.
template <class T>
std::function<void(engine::GameObject&)> Press(void (T::*operation)()) {
    return [operation](engine::GameObject& object) { (object.AddComponent<T>().*operation)(); };
}

// Some operations lead to a scene of another name: Office opens "Story", while StartButton and
// OnPlayButtonClicked open "Office".
INSTANTIATE_TEST_SUITE_P(
    Operations, MenuButtonTest,
    ::testing::Values(ButtonCase{"Office", Press(&game::LevelTrans::Office), "Story"},
                      ButtonCase{"Shop", Press(&game::LevelTrans::Shop), "Shop"},
                      ButtonCase{"StartButton", Press(&game::LevelTrans::StartButton), "Office"},
                      ButtonCase{"mainmenu", Press(&game::LevelTrans::mainmenu), "NewMainMenu"},
                      ButtonCase{"Extras", Press(&game::LevelTrans::Extras), "Extras"},
                      ButtonCase{"OnPlayButtonClicked", Press(&game::LevelTrans::OnPlayButtonClicked),
                                 "Office"},
                      ButtonCase{"ContinueButton", Press(&game::ContinueButton::ContinueGame), "Office"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFlowTest, PlayButtonHandsTheNightClockNightTwo) {
    // The day is read through the type and not through this world, so it is checked first; were it
    // already 2, the test would prove nothing.
    ASSERT_NE(game::WorldTimer::DayForNextLoad(), 2);
    world.CreateObject("Buttons").AddComponent<game::LevelTrans>().OnPlayButtonClicked();
    EXPECT_EQ(game::WorldTimer::DayForNextLoad(), 2);
}

// The quit request is visible at once, without stepping a frame.
TEST_F(SceneFlowTest, CrashButtonQuits) {
    world.CreateObject("Buttons").AddComponent<game::LevelTrans>().CrashGameButton();
    EXPECT_TRUE(world.App().quitRequested);
}

// The button finds its target by object, component and operation name, all given as text in the
// scene data. Renaming one of them in code breaks such scenes without a compile error.
TEST_F(SceneFlowTest, ButtonsBoundInSceneDataLoadByName) {
    Scene("Menu", R"([
        {"name": "Flow", "components": [{"component": "LevelTrans"}]},
        {"name": "Shop Button", "components": [{"component": "Button",
            "onClick": [{"target": "Flow", "component": "LevelTrans", "operation": "Shop"}]}]}])");
    ASSERT_TRUE(world.Scenes().LoadNow("Menu"));
    world.Find("Shop Button")->GetComponent<engine::Button>()->Press();
    Frames(1);
    EXPECT_EQ(ActiveScene(), "Shop");
}

// ---- Loaders ----

struct LoaderCase {
    const char* component;
    const char* scene;
};

class StartLoaderTest : public SceneFlowTest, public ::testing::WithParamInterface<LoaderCase> {};

// LoadNow makes "Holder" active at once, but its component starts only in the next frame. That
// single frame has to be enough for both the start and the load it asks for.
TEST_P(StartLoaderTest, LoadsItsSceneOnceBeforeItsFirstFrame) {
    Scene("Holder", std::string(R"([{"name": "Loader", "components": [{"component": ")") +
                        GetParam().component + R"("}]}])");
    ASSERT_TRUE(world.Scenes().LoadNow("Holder"));
    EXPECT_EQ(ActiveScene(), "Holder");
    Frames(1);
    EXPECT_EQ(ActiveScene(), GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(Components, StartLoaderTest,
                         ::testing::Values(LoaderCase{"AutoSceneloader", "NewMainMenu"},
                                           LoaderCase{"MainMenuLoader", "LivingRoom"},
                                           LoaderCase{"LoadLiving", "Office"},
                                           LoaderCase{"SceneTrial", "Trial"}),
                         [](const auto& info) { return std::string(info.param.component); });

// ---- Walk-in triggers ----

class WalkInTest : public SceneFlowTest {
protected:
    // A trigger box at the origin with component T, and a player (capsule mover) standing away from it.
    template <class T>
    T& Trigger() {
        engine::GameObject& zone = world.CreateObject("Zone");
        zone.AddComponent<engine::BoxCollider>().isTrigger = true;
        return zone.AddComponent<T>();
    }
    // Starts ten units from the trigger, so the first frame passes without contact and a later
    // move counts as an entry.
    engine::GameObject& Walker(const std::string& tag) {
        engine::GameObject& body = world.CreateObject(tag + " Body");
        body.SetTag(tag);
        body.AddComponent<engine::CharacterController>();
        body.GetTransform().SetPosition({10, 0, 0});
        return body;
    }
    // Steps several frames after the move, so that the trigger can report the change before the
    // caller checks.
    void MoveTo(engine::GameObject& body, engine::Vec3 position) {
        body.GetTransform().SetPosition(position);
        Frames(3);
    }
};

TEST_F(WalkInTest, LocationPanelOpensWhileThePlayerStandsInTheTrigger) {
    auto& trans = Trigger<game::LevelTrans>();
    auto& panel = world.CreateObject("Location").AddComponent<engine::Animator>();
    trans.LocationPanel = &panel;
    engine::GameObject& guard = Walker("Enemy");
    engine::GameObject& player = Walker("Player");
    Frames(1);
    MoveTo(guard, {0, 0, 0});
    EXPECT_FALSE(panel.GetBool("Open")) << "other tags change nothing";
    MoveTo(player, {0, 0, 0});
    EXPECT_TRUE(panel.GetBool("Open"));
    // The guard leaves while the player is still inside; its exit must not close the panel.
    MoveTo(guard, {10, 0, 5});
    EXPECT_TRUE(panel.GetBool("Open"));
    MoveTo(player, {10, 0, 0});
    EXPECT_FALSE(panel.GetBool("Open"));
}

// The order matters here: the message has to appear while the old scene is still active. The sink
// notes the active scene at the moment of the line, and "unset" would show that the line never
// came.
TEST_F(WalkInTest, WallExitLogsThenLoadsTheBasement) {
    Trigger<game::WallExit>();
    engine::GameObject& player = Walker("Player");
    Frames(1);
    // Moves the body directly instead of through MoveTo, which would step frames before the sink
    // is listening.
    player.GetTransform().SetPosition({0, 0, 0});
    std::string sceneWhenLogged = "unset";
    const int sink = engine::Log::AddSink([&](const engine::LogLine& line) {
        if (line.text == "Player reached exit wall - Next chapter ahh enjoy") sceneWhenLogged = ActiveScene();
    });
    Frames(3);
    // The sink refers to a local variable, so it must be removed before the test returns.
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(sceneWhenLogged, "");
    EXPECT_EQ(log.Count("Player reached exit wall - Next chapter ahh enjoy"), 1);
    EXPECT_EQ(ActiveScene(), "Basement");
}

// The guard stands in the trigger for three frames without causing a load, so the later load is
// due to the player's tag.
TEST_F(WalkInTest, LivingRoomTriggerTakesOnlyThePlayerToTheStory) {
    Trigger<game::LoadLivingRoom>();
    engine::GameObject& guard = Walker("Enemy");
    engine::GameObject& player = Walker("Player");
    Frames(1);
    MoveTo(guard, {0, 0, 0});
    EXPECT_EQ(ActiveScene(), "");
    MoveTo(player, {0, 0, 0});
    EXPECT_EQ(ActiveScene(), "Story");
}

} // namespace
} // namespace menus_test
