#include "MenusFixture.h"

#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Rendering.h"
#include "engine/render/Volume.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/menus/SettingsMenu.h"
#include "game/player/HorrorPlayerController.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace menus_test {
namespace {

using game::SettingsMenu;
using Data = SettingsMenu::SettingsData;

// The tests read and write this file through the world's data folder, so the name has to match the
// one the menu uses.
constexpr const char* File = "settings.json";
constexpr const char* AO = "ScreenSpaceAmbientOcclusion";
constexpr const char* FSP = "FullScreenPassRendererFeature";

// The panel with every control, a player, the main camera and a volume with a colour adjustment, all
// under one root so that a test can keep it across a scene load. The panel's defaults all differ from
// the record's.
struct Panel {
    // Only wires references and defaults. Nothing is loaded or applied until a frame is stepped,
    // which leaves a test room to change the set-up first.
    explicit Panel(engine::World& world) : world(world) {
        menu = &root.AddComponent<SettingsMenu>();
        menu->settingsPanel = &Child("Panel");
        menu->howToPlayPanel = &Child("HowToPlay");
        // The ranges matter to the tests of raw values: a sensitivity of 5 shows as 1 here, and a
        // field of view of 200 shows as 120 on the next slider.
        menu->sensitivitySlider = &SliderOf("Sensitivity", 0.01f, 1);
        menu->fovSlider = &SliderOf("FOV", 40, 120);
        menu->brightnessSlider = &SliderOf("Brightness", -2, 2);
        menu->contrastSlider = &SliderOf("Contrast", -50, 50);
        menu->ambientOcclusionToggle = &ToggleOf("AO");
        menu->compatibilityModeToggle = &ToggleOf("Compat");
        menu->controllerModeToggle = &ToggleOf("Controller");
        menu->fullScreenPassToggle = &ToggleOf("FSP");
        engine::GameObject& body = Child("Player");
        player = &body.AddComponent<game::HorrorPlayerController>();
        player->SetEnabled(false); // set-up only; it has no camera rig here
        menu->player = player;
        engine::GameObject& eye = Child("Camera");
        // The menu is handed no camera reference here; the tag is what marks this camera as the
        // main one.
        eye.SetTag(engine::Camera::MainCameraTag);
        camera = &eye.AddComponent<engine::Camera>();
        auto& profile = world.Assets().Create<engine::VolumeProfile>("Look");
        profile.Add<engine::ColorAdjustments>();
        volume = &Child("Volume").AddComponent<engine::Volume>();
        // Assigned as the shared profile, so the tests can tell the asset apart from the volume's
        // own copy that the menu changes.
        volume->sharedProfile = &profile;

        menu->defaultSensitivity = 0.5f;
        menu->defaultFOV = 60;
        menu->defaultBrightness = 1;
        menu->defaultContrast = 10;
        menu->defaultAmbientOcclusion = false;
        menu->defaultCompatibilityMode = true;
        menu->defaultControllerMode = true;
        menu->defaultFullScreenPass = false;
    }

    // Parenting to the root is what lets one DontDestroyOnLoad call keep the whole set-up.
    engine::GameObject& Child(const std::string& name) {
        return world.CreateObject(name, &root.GetTransform());
    }
    engine::Slider& SliderOf(const std::string& name, float min, float max) {
        auto& slider = Child(name).AddComponent<engine::Slider>();
        slider.minValue = min;
        slider.maxValue = max;
        return slider;
    }
    engine::Toggle& ToggleOf(const std::string& name) { return Child(name).AddComponent<engine::Toggle>(); }

    // What the controls show, as a record.
    Data Shown() const {
        // The values are positional, so their order must follow the fields of SettingsData;
        // swapping two of the same type would still compile.
        return {menu->sensitivitySlider->value,     menu->fovSlider->value,
                menu->brightnessSlider->value,      menu->contrastSlider->value,
                menu->ambientOcclusionToggle->isOn, menu->compatibilityModeToggle->isOn,
                menu->controllerModeToggle->isOn,   menu->fullScreenPassToggle->isOn};
    }
    // Reads the volume's own profile, not the shared asset. The result is dereferenced without a
    // check, so the profile must hold a colour adjustment, as the constructor ensures.
    engine::ColorAdjustments& Adjustments() const {
        return *volume->GetProfile()->TryGet<engine::ColorAdjustments>();
    }
    bool Feature(const char* kind) const {
        return world.GetSystem<engine::Rendering>().IsFeatureActive(kind);
    }

    // Must stay declared before root, whose initialiser already uses it; members are initialised
    // in the order of their declaration.
    engine::World& world;
    engine::GameObject& root = world.CreateObject("Settings");
    SettingsMenu* menu = nullptr;
    game::HorrorPlayerController* player = nullptr;
    engine::Camera* camera = nullptr;
    engine::Volume* volume = nullptr;
};

// Repeats the defaults set in the Panel constructor, in field order. Change both together.
const Data PanelDefaults{0.5f, 60, 1, 10, false, true, true, false};
// The record as it stands when no value is given, used wherever a file exists but lacks a key or
// cannot be read.
const Data RecordDefaults{};

// Takes its record by value, so the shared constants stay untouched. For example,
// With(RecordDefaults, ...) setting fov to 90 yields a copy that differs in that one field.
Data With(Data data, const std::function<void(Data&)>& change) {
    change(data);
    return data;
}

// Floats are compared with a small tolerance because values that went through text or a slider
// need not match bit for bit. The extra text tells which of two comparisons in one test failed.
void ExpectSame(const Data& shown, const Data& expected, const std::string& what) {
    EXPECT_FLOAT_EQ(shown.sensitivity, expected.sensitivity) << what;
    EXPECT_FLOAT_EQ(shown.fov, expected.fov) << what;
    EXPECT_FLOAT_EQ(shown.brightness, expected.brightness) << what;
    EXPECT_FLOAT_EQ(shown.contrast, expected.contrast) << what;
    EXPECT_EQ(shown.ambientOcclusion, expected.ambientOcclusion) << what;
    EXPECT_EQ(shown.compatibilityMode, expected.compatibilityMode) << what;
    EXPECT_EQ(shown.controllerMode, expected.controllerMode) << what;
    EXPECT_EQ(shown.fullScreenPass, expected.fullScreenPass) << what;
}

// What the panel applied, as a record (compatibility mode has no target here).
Data Applied(const Panel& panel, bool compatibilityMode) {
    // Reads the driven objects rather than the menu, so a setting that is shown but never passed
    // on is noticed. The order again follows SettingsData.
    return {
        panel.player->mouseSensitivity,     panel.camera->fieldOfView, panel.Adjustments().postExposure.value,
        panel.Adjustments().contrast.value, panel.Feature(AO),         compatibilityMode,
        panel.player->controllerMode,       panel.Feature(FSP)};
}

class SettingsMenuTest : public MenusTest {
protected:
    // Empty when there is no file, which the tests keep apart from a file with no text in it.
    std::optional<std::string> FileText() { return world.Data().Read(File); }
    // A failed assertion here leaves only this helper; the calling test is marked as failed but
    // runs on.
    void WriteFile(const std::string& text) { ASSERT_TRUE(world.Data().Write(File, text)); }

    // Built after the world, which belongs to the base class, and before the test body, with no
    // frame stepped yet.
    Panel panel{world};
};

// Both panels are opened first, so finding them closed shows that set-up hid them.
TEST_F(SettingsMenuTest, SetUpHidesThePanelsAndLetsTheOverridesTakeEffect) {
    panel.menu->settingsPanel->SetActive(true);
    panel.menu->howToPlayPanel->SetActive(true);
    Frames(1);
    EXPECT_FALSE(panel.menu->settingsPanel->IsActiveSelf());
    EXPECT_FALSE(panel.menu->howToPlayPanel->IsActiveSelf());
    EXPECT_TRUE(panel.Adjustments().postExposure.overrideState);
    EXPECT_TRUE(panel.Adjustments().contrast.overrideState);
    EXPECT_FALSE(
        panel.volume->GetSharedProfile()->TryGet<engine::ColorAdjustments>()->postExposure.overrideState)
        << "the volume's own copy is driven, not the shared asset";
}

struct LoadCase {
    const char* name;
    // Exact text to place in the data folder before the first frame.
    std::optional<std::string> file; // none: no file
    Data expected;
    // True when the text is present but cannot be used as a record; blank files count as quiet
    // cases.
    bool warns;
};

class SettingsLoadTest : public SettingsMenuTest, public ::testing::WithParamInterface<LoadCase> {};

// Compares both ends with the same expected record, then compares the file as an optional. That
// covers two demands at once: an existing file keeps its exact text, and an absent one is not
// created.
TEST_P(SettingsLoadTest, ShowsAndAppliesTheRecordAndLeavesTheFileAlone) {
    const LoadCase& c = GetParam();
    if (c.file) WriteFile(*c.file);
    Frames(1);
    ExpectSame(panel.Shown(), c.expected, "shown");
    ExpectSame(Applied(panel, c.expected.compatibilityMode), c.expected, "applied");
    EXPECT_EQ(log.CountContaining("[SettingsMenu] settings.json is unreadable"), c.warns ? 1 : 0);
    EXPECT_EQ(FileText(), c.file) << "nothing is written until a control changes";
}

// Two sources of defaults meet here. Without a file the panel's own values apply, so the field of
// view is 60; once a file exists, even an empty one, gaps are filled from the record's defaults
// instead. A bad value is not skipped alone: with "ambientOcclusion": 1 the valid sensitivity of
// 0.3 is dropped too. The value 1e39 is valid JSON but exceeds the largest float, about 3.4e38, so
// it counts as unreadable.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsLoadTest,
    ::testing::Values(LoadCase{"NoFileTakesThePanelDefaults", std::nullopt, PanelDefaults, false},
                      LoadCase{"AbsentKeysTakeTheRecordDefaults", R"({"fov": 90})",
                               With(RecordDefaults, [](Data& d) { d.fov = 90; }), false},
                      LoadCase{"UnknownKeysAreIgnored", R"({"contrast": -20, "volume": 3})",
                               With(RecordDefaults, [](Data& d) { d.contrast = -20; }), false},
                      LoadCase{"EmptyFile", "", RecordDefaults, false},
                      LoadCase{"WhitespaceOnly", " \n\t", RecordDefaults, false},
                      LoadCase{"BrokenText", R"({"fov": 9)", RecordDefaults, true},
                      LoadCase{"WrongTypeDiscardsTheWholeRecord",
                               R"({"sensitivity": 0.3, "ambientOcclusion": 1})", RecordDefaults, true},
                      LoadCase{"NumberAsText", R"({"fov": "90"})", RecordDefaults, true},
                      LoadCase{"NullValue", R"({"controllerMode": null})", RecordDefaults, true},
                      LoadCase{"BeyondFloatRange", R"({"fov": 1e39})", RecordDefaults, true},
                      LoadCase{"NotAnObject", "[0.15, 75]", RecordDefaults, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsMenuTest, FirstChangeWritesAllEightKeysInOrderAndANewRunReadsThemBack) {
    Frames(1);
    EXPECT_FALSE(FileText());
    panel.menu->fovSlider->SetValue(90);
    EXPECT_EQ(FileText(), "{\n"
                          "    \"sensitivity\": 0.5,\n"
                          "    \"fov\": 90.0,\n"
                          "    \"brightness\": 1.0,\n"
                          "    \"contrast\": 10.0,\n"
                          "    \"ambientOcclusion\": false,\n"
                          "    \"compatibilityMode\": true,\n"
                          "    \"controllerMode\": true,\n"
                          "    \"fullScreenPass\": false\n"
                          "}");

    engine::WorldOptions options;
    options.dataFolder = world.Data().Root();
    engine::Runtime next(options);
    Panel again(next);
    again.menu->defaultFOV = 45; // the file wins over the panel's defaults from now on
    next.StepFrames(1, Frame);
    ExpectSame(again.Shown(), With(PanelDefaults, [](Data& d) { d.fov = 90; }), "next run");
    EXPECT_FLOAT_EQ(again.camera->fieldOfView, 90);
}

TEST_F(SettingsMenuTest, AnInterruptedSaveLeavesTheOldFileKeepsTheValueAndTheNextChangeWrites) {
    WriteFile(R"({"fov": 80})");
    Frames(1);
    // Returning false breaks off the save just before the new text would take the place of the old
    // file.
    engine::DataFolder::SetBeforeRenameHookForTests([](const std::filesystem::path&) { return false; });
    panel.menu->fovSlider->SetValue(100);
    // The hook is static and would outlive this test, so it is cleared at once; the save further
    // down also needs it gone.
    engine::DataFolder::SetBeforeRenameHookForTests({});
    EXPECT_EQ(FileText(), R"({"fov": 80})") << "the old file, whole";
    EXPECT_EQ(log.CountContaining("[SettingsMenu] Save failed: "), 1);
    // The failed save does not undo the change in the running game.
    EXPECT_FLOAT_EQ(panel.camera->fieldOfView, 100);
    panel.menu->fovSlider->SetValue(110);
    Data saved;
    ASSERT_TRUE(engine::RecordFromJson(*FileText(), saved));
    EXPECT_FLOAT_EQ(saved.fov, 110);
}

// With a field of view of 200 in the file, the camera receives 200 but the slider stops at its
// maximum of 120. A save collects what the controls show, so moving the brightness slider writes
// 120, and likewise turns a sensitivity of 5 into 1. The camera stays at 200 because a change
// applies only its own setting.
TEST_F(SettingsMenuTest, RawValuesOutsideASliderRangeApplyAsReadAndSaveAsClamped) {
    WriteFile(R"({"sensitivity": 5, "fov": 200})");
    Frames(1);
    EXPECT_FLOAT_EQ(panel.player->mouseSensitivity, 5);
    EXPECT_FLOAT_EQ(panel.camera->fieldOfView, 200);
    EXPECT_FLOAT_EQ(panel.menu->fovSlider->value, 120);
    panel.menu->brightnessSlider->SetValue(0.5f);
    Data saved;
    ASSERT_TRUE(engine::RecordFromJson(*FileText(), saved));
    EXPECT_FLOAT_EQ(saved.sensitivity, 1);
    EXPECT_FLOAT_EQ(saved.fov, 120);
    EXPECT_FLOAT_EQ(saved.brightness, 0.5f);
    EXPECT_FLOAT_EQ(panel.camera->fieldOfView, 200) << "only the changed setting is applied again";
}

struct ChangeCase {
    const char* name;
    std::function<void(Panel&)> change;
    // Looks at the object the setting drives and, for the two render features, also checks that
    // the other one stayed on.
    std::function<bool(const Panel&)> applied;
    const char* key;
    // The expected JSON value, compared with its type, so a boolean must not have been written as
    // a number.
    engine::json::Json saved;
};

class SettingsChangeTest : public SettingsMenuTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(SettingsChangeTest, EachControlAppliesItsOwnSettingAndRewritesTheFile) {
    // An empty object makes the controls start from the record's defaults rather than the panel's,
    // so a change below has to differ from those to be noticed.
    WriteFile("{}");
    Frames(1);
    GetParam().change(panel);
    EXPECT_TRUE(GetParam().applied(panel));
    auto parsed = engine::json::Parse(*FileText());
    ASSERT_TRUE(parsed.value);
    // Eight keys show that a change rewrites the full record and not only its own key.
    EXPECT_EQ(parsed.value->size(), 8u);
    EXPECT_EQ((*parsed.value)[GetParam().key], GetParam().saved);
}

// The fractions used, 0.25 and -1.5, are exact in binary. They pass from slider to float to JSON
// unchanged, which is why the checks can use plain equality.
INSTANTIATE_TEST_SUITE_P(
    Controls, SettingsChangeTest,
    ::testing::Values(
        ChangeCase{"Sensitivity", [](Panel& p) { p.menu->sensitivitySlider->SetValue(0.25f); },
                   [](const Panel& p) { return p.player->mouseSensitivity == 0.25f; }, "sensitivity", 0.25},
        ChangeCase{"FieldOfView", [](Panel& p) { p.menu->fovSlider->SetValue(100); },
                   [](const Panel& p) { return p.camera->fieldOfView == 100; }, "fov", 100.0},
        ChangeCase{"Brightness", [](Panel& p) { p.menu->brightnessSlider->SetValue(-1.5f); },
                   [](const Panel& p) { return p.Adjustments().postExposure.value == -1.5f; }, "brightness",
                   -1.5},
        ChangeCase{"Contrast", [](Panel& p) { p.menu->contrastSlider->SetValue(30); },
                   [](const Panel& p) { return p.Adjustments().contrast.value == 30; }, "contrast", 30.0},
        ChangeCase{"AmbientOcclusion", [](Panel& p) { p.menu->ambientOcclusionToggle->SetIsOn(false); },
                   [](const Panel& p) { return !p.Feature(AO) && p.Feature(FSP); }, "ambientOcclusion",
                   false},
        ChangeCase{"FullScreenPass", [](Panel& p) { p.menu->fullScreenPassToggle->SetIsOn(false); },
                   [](const Panel& p) { return !p.Feature(FSP) && p.Feature(AO); }, "fullScreenPass", false},
        ChangeCase{"ControllerMode", [](Panel& p) { p.menu->controllerModeToggle->SetIsOn(true); },
                   [](const Panel& p) { return p.player->controllerMode; }, "controllerMode", true},
        ChangeCase{"CompatibilityMode", [](Panel& p) { p.menu->compatibilityModeToggle->SetIsOn(true); },
                   [](const Panel& p) { return p.menu->compatibilityModeToggle->isOn; }, "compatibilityMode",
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// Loading and saving treat a missing control differently. The 40 from the file is applied to the
// volume, but a save has no slider to ask and falls back to the panel's default of 10, so the file
// loses the 40 on the next change of another control.
TEST_F(SettingsMenuTest, AMissingControlSavesThePanelDefaultAndGetsNoListener) {
    panel.menu->contrastSlider = nullptr;
    WriteFile(R"({"contrast": 40})");
    Frames(1);
    EXPECT_FLOAT_EQ(panel.Adjustments().contrast.value, 40) << "the record is still applied";
    panel.menu->fovSlider->SetValue(50);
    Data saved;
    ASSERT_TRUE(engine::RecordFromJson(*FileText(), saved));
    EXPECT_FLOAT_EQ(saved.contrast, 10) << "the panel's default, not the value read";
}

class CompatibilityModeTest : public SettingsMenuTest {
protected:
    // Call this before Begin, because a mode that is on in the file hides the tagged renderers
    // during set-up. The tag decides which renderers are affected.
    engine::Renderer& Tagged(const std::string& name, bool enabled) {
        engine::GameObject& object = world.CreateObject(name);
        object.SetTag("UG");
        auto& renderer = object.AddComponent<engine::MeshRenderer>();
        renderer.SetEnabled(enabled);
        return renderer;
    }
    void Begin(bool on) {
        WriteFile(on ? R"({"compatibilityMode": true})" : "{}");
        Frames(1);
    }
};

// Restoring means going back to the remembered state, not switching everything on: the renderer
// that began enabled returns, and the one that began disabled stays off. The second round shows
// that outside interference while hidden does not upset the result.
TEST_F(CompatibilityModeTest, HidesTaggedRenderersAndRestoresTheStateEachHadWhenFirstHidden) {
    engine::Renderer& shown = Tagged("Shown", true);
    engine::Renderer& alreadyOff = Tagged("AlreadyOff", false);
    engine::Renderer& untagged = world.CreateObject("Plain").AddComponent<engine::MeshRenderer>();
    Begin(true);
    EXPECT_FALSE(shown.IsEnabled());
    EXPECT_TRUE(untagged.IsEnabled());
    panel.menu->compatibilityModeToggle->SetIsOn(false);
    EXPECT_TRUE(shown.IsEnabled());
    EXPECT_FALSE(alreadyOff.IsEnabled());
    panel.menu->compatibilityModeToggle->SetIsOn(true);
    shown.SetEnabled(true); // someone else switches it back on meanwhile
    panel.menu->compatibilityModeToggle->SetIsOn(false);
    EXPECT_TRUE(shown.IsEnabled());
}

// The menu still remembers the destroyed renderer when the mode ends. It has to pass over that
// entry and go on to restore the others.
TEST_F(CompatibilityModeTest, ADestroyedRendererIsSkippedWhenRestoring) {
    engine::Renderer& doomed = Tagged("Doomed", true);
    engine::Renderer& kept = Tagged("Kept", true);
    Begin(true);
    world.Destroy(doomed.GetGameObject());
    // Gives the destruction a frame to be carried out before the mode is switched off.
    Frames(1);
    panel.menu->compatibilityModeToggle->SetIsOn(false);
    EXPECT_TRUE(kept.IsEnabled());
}

// The new scene's renderer is hidden as soon as LoadNow returns, with no frame in between, so the
// menu reacts to the load itself. The statue's earlier state is remembered too, since switching
// the mode off shows it again.
TEST_F(CompatibilityModeTest, ASceneLoadHidesTheNewScenesRenderersWhileTheModeIsOn) {
    // Keeps the menu and its controls alive through the load; without it they could not react to
    // the new scene.
    world.DontDestroyOnLoad(panel.root);
    Begin(true);
    Scene("Next", R"([{"name": "Statue", "tag": "UG", "components": [{"component": "MeshRenderer"}]}])");
    ASSERT_TRUE(world.Scenes().LoadNow("Next"));
    engine::Renderer* statue = world.Find("Statue")->GetComponent<engine::Renderer>();
    EXPECT_FALSE(statue->IsEnabled());
    panel.menu->compatibilityModeToggle->SetIsOn(false);
    EXPECT_TRUE(statue->IsEnabled());
}

TEST_F(SettingsMenuTest, ASceneLoadReassertsControllerModeOnlyWhenItsToggleIsOn) {
    world.DontDestroyOnLoad(panel.root);
    Scene("Next");
    WriteFile("{}");
    Frames(1);
    // Set on the player directly, so the toggle stays off and the two disagree on purpose.
    panel.player->controllerMode = true;
    ASSERT_TRUE(world.Scenes().LoadNow("Next"));
    EXPECT_TRUE(panel.player->controllerMode) << "a toggle that is off changes nothing";
    // Skips the change listener, which would set the player's mode by itself. What the last check
    // sees can then come only from the scene load.
    panel.menu->controllerModeToggle->SetIsOnWithoutNotify(true);
    panel.player->controllerMode = false;
    ASSERT_TRUE(world.Scenes().LoadNow("Next"));
    EXPECT_TRUE(panel.player->controllerMode);
}

// Only the menu component is destroyed; the root, the toggle and the player live on. A hook left
// behind would find the toggle on and set the player's mode back to true, or reach into the
// destroyed menu.
TEST_F(SettingsMenuTest, TheSceneHookEndsWithThePanel) {
    world.DontDestroyOnLoad(panel.root);
    Scene("Next");
    WriteFile("{}");
    Frames(1);
    panel.menu->controllerModeToggle->SetIsOnWithoutNotify(true);
    // From the next frame on panel.menu no longer points to a live component, so nothing after
    // that may use it.
    world.Destroy(*panel.menu);
    Frames(1);
    panel.player->controllerMode = false;
    ASSERT_TRUE(world.Scenes().LoadNow("Next"));
    EXPECT_FALSE(panel.player->controllerMode);
}

// ---- Pause ----

class SettingsPauseTest : public SettingsMenuTest {
protected:
    // One frame completes set-up, which closes the panel. The first ToggleSettings in a test
    // therefore opens it.
    SettingsPauseTest() { Frames(1); }

    // Steps `seconds` of real time and returns the lowest time scale seen at the end of a frame.
    float LowestScaleOver(double seconds) {
        // Starts from the current scale, so a pause already in force counts as well. Keeping the
        // minimum catches a pause that begins and ends within the span, which a single look at the
        // end would miss.
        float lowest = world.GetTimeScale();
        for (double t = 0; t < seconds; t += Frame) {
            world.Step(Frame);
            lowest = std::min(lowest, world.GetTimeScale());
        }
        return lowest;
    }
};

TEST_F(SettingsPauseTest, OpeningPausesAfterPauseDelayRealSeconds) {
    panel.menu->ToggleSettings();
    EXPECT_TRUE(panel.menu->settingsPanel->IsActiveSelf());
    EXPECT_EQ(LowestScaleOver(0.95), 1.0f) << "the game runs on while the panel shows";
    Seconds(0.1);
    EXPECT_EQ(world.GetTimeScale(), 0.0f);
}

// Closing after half a second has to cancel the waiting pause. The two seconds that follow reach
// well past the moment when it would have struck.
TEST_F(SettingsPauseTest, ClosingWithinTheDelayNeverPauses) {
    panel.menu->ToggleSettings();
    Seconds(0.5);
    panel.menu->ToggleSettings();
    EXPECT_FALSE(panel.menu->settingsPanel->IsActiveSelf());
    EXPECT_EQ(LowestScaleOver(2), 1.0f);
}

// When the first check ends, 0.75 + 0.5 = 1.25 seconds have passed since the first opening, enough
// for a pause if the old delay were still running. Counted from the reopening it is only 0.5; a
// further 0.6 makes 1.1, and the pause comes.
TEST_F(SettingsPauseTest, ReopeningRestartsTheDelay) {
    panel.menu->ToggleSettings();
    Seconds(0.75);
    panel.menu->ToggleSettings();
    panel.menu->ToggleSettings();
    EXPECT_EQ(LowestScaleOver(0.5), 1.0f);
    Seconds(0.6);
    EXPECT_EQ(world.GetTimeScale(), 0.0f);
}

struct WayOut {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*leave)(SettingsMenu&);
    bool toMenu;
};

class SettingsWayOutTest : public SettingsPauseTest, public ::testing::WithParamInterface<WayOut> {};

// Waits 1.5 seconds so the pause is in force and its delayed task has finished. The scale must be
// back at 1 before another frame is stepped, since the way out resets it within the call.
TEST_P(SettingsWayOutTest, EveryWayOutRunsTimeAgainAndTheStaleHandleIsHarmless) {
    Scene("NewMainMenu");
    panel.menu->ToggleSettings();
    Seconds(1.5);
    ASSERT_EQ(world.GetTimeScale(), 0.0f);
    GetParam().leave(*panel.menu);
    EXPECT_EQ(world.GetTimeScale(), 1.0f);
    Frames(1);
    // Comparing two truth values checks both directions: LoadMainMenu must switch the scene, and
    // the other two must not.
    EXPECT_EQ(ActiveScene() == "NewMainMenu", GetParam().toMenu);
    // The root is not marked to survive a load, so the panel is used again only when no scene was
    // loaded.
    if (!GetParam().toMenu) {
        EXPECT_FALSE(panel.menu->settingsPanel->IsActiveSelf());
        panel.menu->CloseSettings(); // stops the finished pause again: nothing happens
    }
    EXPECT_EQ(LowestScaleOver(2), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Panel, SettingsWayOutTest,
    ::testing::Values(WayOut{"ToggleSettings", [](SettingsMenu& m) { m.ToggleSettings(); }, false},
                      WayOut{"CloseSettings", [](SettingsMenu& m) { m.CloseSettings(); }, false},
                      WayOut{"LoadMainMenu", [](SettingsMenu& m) { m.LoadMainMenu(); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Closing resets the time scale without asking whether the panel was open or who stopped time.
TEST_F(SettingsPauseTest, CloseSettingsOnAClosedPanelStillRunsTime) {
    world.SetTimeScale(0); // a start pause, say
    panel.menu->CloseSettings();
    EXPECT_EQ(world.GetTimeScale(), 1.0f);
}

TEST_F(SettingsPauseTest, TheOpenPanelHoldsThePlayersInputAndFreesTheCursorUntilItCloses) {
    engine::Application& app = world.App();
    app.cursorLock = engine::CursorLockMode::Confined;
    app.cursorVisible = false;
    panel.menu->CloseSettings(); // already closed: the cursor stays as the scene set it
    EXPECT_EQ(app.cursorLock, engine::CursorLockMode::Confined);
    EXPECT_FALSE(app.cursorVisible);

    for (void (*close)(SettingsMenu&) :
         {+[](SettingsMenu& m) { m.ToggleSettings(); }, +[](SettingsMenu& m) { m.CloseSettings(); }}) {
        panel.menu->ToggleSettings();
        EXPECT_TRUE(panel.player->inputPaused);
        EXPECT_EQ(app.cursorLock, engine::CursorLockMode::None);
        EXPECT_TRUE(app.cursorVisible);
        close(*panel.menu);
        EXPECT_FALSE(panel.player->inputPaused);
        EXPECT_EQ(app.cursorLock, engine::CursorLockMode::Confined);
        EXPECT_FALSE(app.cursorVisible);
    }
}

// The help panel opens while the delay is still running and does not cancel it, so the pause
// arrives within the 1.1 seconds. Closing the help must not restart time either, because the
// settings panel is still open.
TEST_F(SettingsPauseTest, HowToPlayLeavesThePauseAlone) {
    panel.menu->ToggleSettings();
    panel.menu->OpenHowToPlay();
    EXPECT_TRUE(panel.menu->howToPlayPanel->IsActiveSelf());
    Seconds(1.1);
    panel.menu->CloseHowToPlay();
    EXPECT_FALSE(panel.menu->howToPlayPanel->IsActiveSelf());
    EXPECT_EQ(world.GetTimeScale(), 0.0f);
}

} // namespace
} // namespace menus_test
