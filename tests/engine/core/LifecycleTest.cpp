#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

using engine::Runtime;
using engine::World;
using testing_support::Journal;
using testing_support::Probe;

namespace {

using Lines = std::vector<std::string>;

// Copies the journal before clearing it. The copy is needed because Journal gives access to the
// shared list itself.
Lines Take() {
    Lines lines = Journal();
    Journal().clear();
    return lines;
}

struct LifecycleTest : ::testing::Test {
    void SetUp() override { Journal().clear(); }
    Runtime world;
};

} // namespace

TEST_F(LifecycleTest, SceneLoadCreatesAllThenSwitchesAllOnThenNotifiesThenStartsBeforeFirstUpdate) {
    world.Scenes().RegisterSceneText("Two", R"({"objects": [
        {"name": "A", "components": [{"component": "Probe", "label": "a"}]},
        {"name": "B", "components": [{"component": "Probe", "label": "b"}]}]})");
    engine::GameObject& listenerOwner = world.CreateObject("Listener");
    world.DontDestroyOnLoad(listenerOwner);
    world.Scenes().AddSceneLoadedListener(
        listenerOwner, [](const std::string& name) { Journal().push_back("loaded " + name); });
    ASSERT_TRUE(world.Scenes().LoadNow("Two"));
    world.Step(0.02f);
    EXPECT_EQ(Take(), (Lines{"a.Awake", "b.Awake", "a.OnEnable", "b.OnEnable", "loaded Two", "a.Start",
                             "b.Start", "a.Update", "b.Update"}));
    EXPECT_EQ(world.Scenes().GetActiveSceneName(), "Two");
}

TEST_F(LifecycleTest, ObjectSwitchedOffLaterGetsCreationOnlyWhenFirstSwitchedOn) {
    world.Scenes().RegisterSceneText("Off", R"({"objects": [
        {"name": "A", "active": false, "components": [{"component": "Probe", "label": "a"}]}]})");
    ASSERT_TRUE(world.Scenes().LoadNow("Off"));
    world.Step(0.02f);
    EXPECT_TRUE(Take().empty());
    world.Find("A");
    // Root objects include the ones switched off, which is how the object is reached here.
    auto roots = world.RootObjects();
    ASSERT_EQ(roots.size(), 1u);
    roots[0]->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable"}));
    world.Step(0.02f);
    EXPECT_EQ(Take(), (Lines{"a.Start", "a.Update"}));
    roots[0]->SetActive(false);
    roots[0]->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"a.OnDisable", "a.OnEnable"})); // never a second Awake or Start
}

TEST_F(LifecycleTest, DestroyedInItsCreationCallNeverStarts) {
    engine::GameObject& object = world.CreateObject("Doomed");
    Probe& probe = object.AddComponent<Probe>();
    (void)probe;
    Take();
    engine::GameObject& second = world.CreateObject("Second");
    // Switched off first so that AddComponent does not run Awake yet. The label and the
    // self-destruct flag are then in place when SetActive(true) runs it.
    second.SetActive(false);
    Probe& p = second.AddComponent<Probe>();
    p.label = "second";
    p.destroySelfInAwake = true;
    second.SetActive(true);
    EXPECT_EQ(world.Find("Second"), nullptr); // gone at once for everyone else
    // The frame is where Start and Update would have come. OnDestroy must appear exactly once even
    // though the object was destroyed in the middle of its own switch-on.
    world.Step(0.02f);
    Lines lines = Take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "second.Start"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "second.Update"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "second.OnDestroy"), 1);
}

TEST_F(LifecycleTest, RefReadsEmptyOnceTargetIsDestroyed) {
    engine::GameObject& target = world.CreateObject("Target");
    Probe& probe = target.AddComponent<Probe>();
    engine::Ref<engine::GameObject> objectRef = target;
    engine::Ref<Probe> probeRef = probe;
    engine::Ref<engine::Transform> transformRef = target.GetTransform();
    world.Destroy(target);
    // Checked before a frame is stepped: the refs read empty as soon as Destroy returns.
    // Destroying the object also empties refs to its component and its transform.
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(transformRef);
    EXPECT_EQ(world.FindObjectOfType<Probe>(), nullptr);
    world.Step(0.02f);
    EXPECT_FALSE(objectRef);
    // A new object may take the freed slot; the old ref must not see it.
    engine::GameObject& fresh = world.CreateObject("Fresh");
    EXPECT_FALSE(objectRef);
    EXPECT_NE(objectRef.Get(), &fresh);
}

TEST_F(LifecycleTest, ComponentSwitchedOffStopsUpdatesOnly) {
    engine::GameObject& object = world.CreateObject("A");
    Probe& probe = object.AddComponent<Probe>();
    probe.label = "a";
    world.Step(0.02f);
    Take();
    probe.SetEnabled(false);
    world.Step(0.02f);
    EXPECT_EQ(Take(), (Lines{"a.OnDisable"}));
    probe.SetEnabled(true);
    // Start is absent from the lines below because it already ran in the first frame; switching a
    // component off and on does not repeat it.
    world.Step(0.02f);
    EXPECT_EQ(Take(), (Lines{"a.OnEnable", "a.Update"}));
}

TEST_F(LifecycleTest, MissingRequiredReferenceLogsComponentAndFieldAndTheFrameGoesOn) {
    engine::LogCapture log;
    engine::GameObject& object = world.CreateObject("Holder");
    Probe& probe = object.AddComponent<Probe>();
    probe.label = "holder";
    Take();
    engine::Event event;
    // A bound call holds a target, an operation name and a constant argument; the empty braces
    // mean no argument.
    event.persistent.push_back({engine::Ref<engine::Object>(&probe), "UseOther", {}});
    event.Invoke();
    EXPECT_EQ(log.CountContaining("[Probe] on 'Holder': required reference 'other' is not set"), 1);
    // The failed call must not stop the probe, which still gets its Start and Update in the next
    // frame.
    world.Step(0.02f);
    EXPECT_EQ(Take(), (Lines{"holder.Start", "holder.Update"}));
}

TEST_F(LifecycleTest, EventCallsBoundOperationsWithConstantArgumentsAndCodeListeners) {
    engine::GameObject& object = world.CreateObject("Target");
    Probe& probe = object.AddComponent<Probe>();
    engine::Event event;
    event.persistent.push_back({engine::Ref<engine::Object>(&probe), "Add", 3});
    event.persistent.push_back({engine::Ref<engine::Object>(&object), "SetActive", false});
    int calls = 0;
    int id = 0;
    // The listener reads id by reference, and it runs at Invoke, after this assignment is done.
    // Passing id by value would capture the 0 from above.
    id = event.AddListener([&] {
        ++calls;
        event.RemoveListener(id); // takes effect from the next raise
        event.AddListener([&] { calls += 100; });
    });
    // Changes made to the listeners during a raise wait for the next one. The first raise gives 1.
    // The second runs just the added listener, giving 101; it would be 102 if the removed one were
    // still called.
    event.Invoke();
    EXPECT_EQ(probe.counter, 3);
    EXPECT_FALSE(object.IsActiveSelf());
    EXPECT_EQ(calls, 1);
    event.Invoke();
    EXPECT_EQ(calls, 101);
}
