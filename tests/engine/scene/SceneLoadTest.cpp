#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneWriter.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

using engine::Runtime;
using engine::World;
using testing_support::Journal;
using testing_support::Probe;

namespace {

// The single path "Room/Lamp" is used for an object, a transform, a component and a listener
// target, so the type of the field must decide what it resolves to.
constexpr const char* Linked = R"({"objects": [
    {"name": "Room", "children": [
        {"name": "Lamp", "position": [1, 2, 3], "components": [{"component": "Probe", "label": "lamp"}]}]},
    {"name": "Switch", "components": [{"component": "Probe", "label": "switch", "speed": 0.15,
        "other": "Room/Lamp", "otherTransform": "Room/Lamp", "otherProbe": "Room/Lamp",
        "onPoke": [{"target": "Room/Lamp", "component": "Probe", "operation": "Add", "argument": 4}]}]}]})";

struct SceneLoadTest : ::testing::Test {
    void SetUp() override { Journal().clear(); }
    Runtime world;
    engine::LogCapture log;
};

// Gives null both when the path leads nowhere and when the object has no Probe, so one check
// covers both.
Probe* ProbeOn(World& world, std::string_view path) {
    engine::GameObject* object = world.Find(path);
    return object ? object->GetComponent<Probe>() : nullptr;
}

} // namespace

TEST_F(SceneLoadTest, ReferencesResolveToObjectsTransformsComponentsAndListeners) {
    world.Scenes().RegisterSceneText("Linked", Linked);
    ASSERT_TRUE(world.Scenes().LoadNow("Linked"));
    Probe* lamp = ProbeOn(world, "Room/Lamp");
    Probe* sw = ProbeOn(world, "Switch");
    ASSERT_TRUE(lamp && sw);
    EXPECT_EQ(sw->other.Get(), &lamp->GetGameObject());
    EXPECT_EQ(sw->otherTransform.Get(), &lamp->GetTransform());
    EXPECT_EQ(sw->otherProbe.Get(), lamp);
    EXPECT_EQ(sw->speed, 0.15f);
    EXPECT_EQ(lamp->GetTransform().GetPosition(), engine::Vec3(1, 2, 3));
    // Calls Add by name on the lamp's probe, not on the sender's, with the argument 4 from the
    // scene text.
    sw->onPoke.Invoke();
    EXPECT_EQ(lamp->counter, 4);
}

struct BadScene {
    const char* name;
    const char* text;
    // Parts that the error message must contain. Unused places are null and are skipped by the
    // test.
    const char* fragments[3];
};

class BadSceneTest : public SceneLoadTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadSceneTest, FailsNamingFileObjectAndFieldAndKeepsTheOldScene) {
    world.Scenes().RegisterSceneText("Linked", Linked);
    // A good scene goes in first, so there is something that the failing load could destroy.
    ASSERT_TRUE(world.Scenes().LoadNow("Linked"));
    const BadScene& bad = GetParam();
    world.Scenes().RegisterSceneText("Bad", bad.text);
    engine::LoadStatus status = world.Scenes().LoadNow("Bad");
    ASSERT_FALSE(status);
    for (const char* fragment : bad.fragments) {
        if (fragment) {
            EXPECT_NE(status.message.find(fragment), std::string::npos) << status.message;
        }
    }
    EXPECT_EQ(world.Scenes().GetActiveSceneName(), "Linked");
    EXPECT_NE(ProbeOn(world, "Room/Lamp"), nullptr);
    // Finding the lamp again is not enough, since it could have been destroyed and rebuilt. No
    // OnDestroy line means that the old scene was never touched.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "lamp.OnDestroy"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneTest,
    ::testing::Values(
        BadScene{"UnknownComponent",
                 R"({"objects": [{"name": "A", "components": [{"component": "Nope"}]}]})",
                 {"scene 'Bad'", "object 'A'", "unknown component 'Nope'"}},
        BadScene{"UnknownField",
                 R"({"objects": [{"name": "A", "components": [{"component": "Probe", "bogus": 1}]}]})",
                 {"object 'A'", "component 'Probe'", "unknown field 'bogus'"}},
        BadScene{
            "MissingReference",
            R"({"objects": [{"name": "A", "components": [{"component": "Probe", "other": "Nowhere/X"}]}]})",
            {"object 'A'", "field 'other'", "no object at path 'Nowhere/X'"}},
        BadScene{"WrongType",
                 R"({"objects": [{"name": "A", "components": [{"component": "Probe", "speed": "fast"}]}]})",
                 {"object 'A'", "field 'speed'", nullptr}},
        BadScene{"UnknownTag",
                 R"({"objects": [{"name": "A", "tag": "Nope"}]})",
                 {"object 'A'", "unknown tag", nullptr}},
        BadScene{"UnknownTemplate",
                 R"({"objects": [{"name": "A", "template": "NoSuchTemplate"}]})",
                 {"no template named 'NoSuchTemplate'", nullptr, nullptr}},
        BadScene{"UnknownOperation",
                 R"({"objects": [{"name": "A", "components": [{"component": "Probe",
                     "onPoke": [{"target": "A", "component": "Probe", "operation": "Explode"}]}]}]})",
                 {"field 'onPoke'", "no operation 'Explode'", nullptr}},
        BadScene{"BrokenJson", R"({"objects": [)", {"scene 'Bad'", nullptr, nullptr}},
        // A merge that writes a key twice must not let the later one hide the earlier.
        BadScene{"DuplicateChildren",
                 R"({"objects": [{"name": "A", "children": [{"name": "B"}], "tag": "Untagged",
                     "children": []}]})",
                 {"scene 'Bad'", "\"children\" is written twice", nullptr}},
        BadScene{"DuplicateObjects",
                 R"({"objects": [{"name": "A"}], "objects": []})",
                 {"scene 'Bad'", "\"objects\" is written twice", nullptr}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneLoadTest, TemplateCopiesRemapInnerReferencesAndWakeInsideTheCall) {
    engine::GameObject& prototype = world.Assets().CreateTemplate("Pair");
    Probe& proto = prototype.AddComponent<Probe>();
    proto.label = "copy";
    proto.other = prototype;
    EXPECT_EQ(world.FindObjectOfType<Probe>(), nullptr); // templates are found by no query
    Journal().clear();
    engine::GameObject& copy = world.Instantiate(prototype, engine::Vec3(5, 0, 0), engine::math::Identity());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"copy.Awake", "copy.OnEnable"}));
    EXPECT_EQ(copy.GetName(), "Pair");
    EXPECT_EQ(copy.GetComponent<Probe>()->other.Get(), &copy);
    EXPECT_EQ(copy.GetTransform().GetPosition(), engine::Vec3(5, 0, 0));
}

TEST_F(SceneLoadTest, AChildEntryOnATemplateCopyAmendsTheCopysChildOfThatName) {
    std::vector<std::unique_ptr<engine::GameObject>> tree;
    tree.push_back(world.NewDetachedObject("Lamp"));
    tree.push_back(world.NewDetachedObject("Bulb"));
    tree[1]->GetTransform().SetParent(&tree[0]->GetTransform(), false);
    tree[1]->AddComponent<Probe>().label = "bulb";
    world.Assets().AdoptTemplate("Lamp", std::move(tree));
    world.Scenes().RegisterSceneText("Room", R"({"objects": [{"name": "Switch"},
        {"template": "Lamp", "name": "Lamp", "children": [
            {"name": "Bulb", "components": [{"component": "Probe", "speed": 2, "other": "Switch"}]},
            {"name": "Shade"}]}]})");
    ASSERT_TRUE(world.Scenes().LoadNow("Room"));
    EXPECT_EQ(world.Find("Lamp")->GetTransform().Children().size(), 2u); // Bulb amended, Shade added
    const Probe* bulb = ProbeOn(world, "Lamp/Bulb");
    ASSERT_NE(bulb, nullptr);
    EXPECT_EQ(bulb->label, "bulb");
    EXPECT_FLOAT_EQ(bulb->speed, 2);
    EXPECT_EQ(bulb->other.Get(), world.Find("Switch"));
    EXPECT_NE(world.Find("Lamp/Shade"), nullptr);
}

// Copies keep the template's name; only siblings that would share it are numbered.
TEST_F(SceneLoadTest, TemplateCopiesAreNumberedOnlyAmongSiblingsOfTheSameName) {
    engine::GameObject& prototype = world.Assets().CreateTemplate("Crate");
    engine::GameObject& shelf = world.CreateObject("Shelf");
    std::vector<std::string> names;
    for (engine::Transform* parent :
         {static_cast<engine::Transform*>(nullptr), static_cast<engine::Transform*>(nullptr),
          &shelf.GetTransform(), static_cast<engine::Transform*>(nullptr)})
        names.push_back(world.Instantiate(prototype, parent).GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"Crate", "Crate 2", "Crate", "Crate 3"}));
    world.DestroyImmediate(*world.Find("Crate 2"));
    EXPECT_EQ(world.Instantiate(prototype).GetName(), "Crate 2"); // a free number is used again
}

TEST_F(SceneLoadTest, LoadAskedDuringAFrameHappensAtItsEndAfterTheCallerFinishes) {
    world.Scenes().RegisterSceneText("Linked", Linked);
    world.Scenes().RegisterSceneText(
        "Next", R"({"objects": [{"name": "N", "components": [{"component": "Probe", "label": "n"}]}]})");
    ASSERT_TRUE(world.Scenes().LoadNow("Linked"));
    world.Step(0.02f);
    engine::GameObject& keeper = world.CreateObject("Keeper");
    world.DontDestroyOnLoad(keeper);
    Journal().clear();
    ASSERT_TRUE(world.Scenes().LoadScene("Next"));
    EXPECT_EQ(world.Scenes().GetActiveSceneName(), "Linked"); // the caller runs on in the old scene
    world.Step(0.02f);
    EXPECT_EQ(world.Scenes().GetActiveSceneName(), "Next");
    EXPECT_EQ(world.Find("Switch"), nullptr);
    EXPECT_NE(world.Find("Keeper"), nullptr);
    auto& lines = Journal();
    auto at = [&](const char* s) { return std::find(lines.begin(), lines.end(), s) - lines.begin(); };
    EXPECT_LT(at("lamp.Update"), at("lamp.OnDisable"));
    EXPECT_LT(at("lamp.OnDestroy"), at("n.Awake"));
    EXPECT_FALSE(world.Scenes().LoadScene("Nowhere"));
    EXPECT_EQ(log.Count("LoadScene: no scene named 'Nowhere' in the game"), 1);
}

TEST_F(SceneLoadTest, AsyncLoadHoldsAtExactlyPointNineUntilActivationIsAllowed) {
    world.Scenes().RegisterSceneText("Next", R"({"objects": [{"name": "N"}]})");
    // Loading covers the range up to 0.9 in four equal steps of 0.225, so the fourth step,
    // progress[3], reaches 0.9.
    world.Scenes().asyncLoadFrames = 4;
    auto load = world.Scenes().LoadSceneAsync("Next");
    ASSERT_TRUE(load);
    load->allowSceneActivation = false;
    std::vector<float> progress;
    // Four steps to load and four more to show that the progress then stands still while
    // activation is held back.
    for (int i = 0; i < 8; ++i) {
        world.Step(0.02f);
        progress.push_back(load->progress);
    }
    EXPECT_FLOAT_EQ(progress[0], 0.225f);
    // Compared exactly, unlike the first value: code that waits for progress to reach 0.9f must
    // not be caught out by rounding.
    EXPECT_EQ(progress[3], 0.9f);
    EXPECT_EQ(progress[7], 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(world.Find("N"), nullptr);
    load->allowSceneActivation = true;
    // One step after permission is enough to switch scenes, finish the operation and take the
    // progress to 1.
    world.Step(0.02f);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(load->progress, 1.0f);
    EXPECT_NE(world.Find("N"), nullptr);
}

TEST_F(SceneLoadTest, WrittenSceneReadsBackTheSame) {
    world.Scenes().RegisterSceneText("Linked", Linked);
    ASSERT_TRUE(world.Scenes().LoadNow("Linked"));
    const std::string text = engine::SceneToText(world);
    Runtime other;
    other.Scenes().RegisterSceneText("Copy", text);
    ASSERT_TRUE(other.Scenes().LoadNow("Copy"));
    EXPECT_EQ(engine::SceneToText(other), text);
    Probe* sw = ProbeOn(other, "Switch");
    ASSERT_TRUE(sw);
    EXPECT_EQ(sw->other.Get(), &other.Find("Room/Lamp")->GetTransform().GetGameObject());
    EXPECT_EQ(sw->speed, 0.15f);
}
