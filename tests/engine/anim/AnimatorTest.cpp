#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct AnimatorTest : ::testing::Test {
    Runtime world;

    // Loads a scene whose one object declares a Bool, a Trigger, an Int and a Float, and returns
    // its animator by reference, so it is valid only as long as the fixture's world. The load is
    // checked with EXPECT because gtest's ASSERT macros can't be used in a function that returns a
    // value.
    Animator& Declared() {
        world.Scenes().RegisterSceneText("Rig", R"({"objects": [{"name": "Door", "components": [
            {"component": "Animator", "parameters": [
                {"name": "Open", "type": "Bool", "defaultBool": true},
                {"name": "Slam", "type": "Trigger"},
                {"name": "Step", "type": "Int", "defaultInt": 3},
                {"name": "Speed", "type": "Float", "defaultFloat": 1.5}]}]}]})");
        EXPECT_TRUE(world.Scenes().LoadNow("Rig"));
        return *world.Find("Door")->GetComponent<Animator>();
    }
};

} // namespace

TEST_F(AnimatorTest, DeclaredParametersStartFromTheirDefaultsAndKeepTheirKinds) {
    Animator& animator = Declared();
    EXPECT_TRUE(animator.GetBool("Open"));
    EXPECT_EQ(animator.GetInteger("Step"), 3);
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 1.5f);
    EXPECT_FALSE(animator.GetTrigger("Slam"));

    animator.SetBool("Open", false);
    animator.SetInteger("Step", -2);
    animator.SetFloat("Speed", 0.25f);
    // Raising a trigger that is already up still counts, so two sets give a count of 2. The reset
    // further down lowers the flag and leaves that count as it was.
    animator.SetTrigger("Slam");
    animator.SetTrigger("Slam");
    EXPECT_FALSE(animator.GetBool("Open"));
    EXPECT_EQ(animator.GetInteger("Step"), -2);
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.25f);
    EXPECT_TRUE(animator.GetTrigger("Slam"));
    EXPECT_EQ(animator.TriggerCount("Slam"), 2);
    world.StepFrames(3);
    EXPECT_TRUE(animator.GetTrigger("Slam")); // no transition consumes it headless
    animator.ResetTrigger("Slam");
    EXPECT_FALSE(animator.GetTrigger("Slam"));
    EXPECT_EQ(animator.TriggerCount("Slam"), 2);
}

TEST_F(AnimatorTest, UnknownOrMistypedParameterWarnsOnceAndChangesNothing) {
    Animator& animator = Declared();
    LogCapture log;
    animator.SetTrigger("Missing");
    animator.SetTrigger("Missing");
    EXPECT_FALSE(animator.GetBool("Missing"));
    EXPECT_EQ(log.Count("Animator on 'Door': parameter 'Missing' does not exist"), 1);
    EXPECT_FALSE(animator.HasParameter("Missing"));

    animator.SetFloat("Open", 2);
    // This call has the wrong kind too but logs nothing new, since 'Open' has already had its
    // warning. The total is therefore 2: one for 'Missing' and one for 'Open'.
    animator.SetTrigger("Open");
    EXPECT_EQ(log.Count("Animator on 'Door': parameter 'Open' is of type Bool, not Float"), 1);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 2);
    EXPECT_TRUE(animator.GetBool("Open"));
    EXPECT_EQ(animator.TriggerCount("Open"), 0);
}

TEST_F(AnimatorTest, WithoutDeclarationsAnyNameIsAcceptedOnFirstSet) {
    Animator& animator = world.CreateObject("Player").AddComponent<Animator>();
    EXPECT_FALSE(animator.HasParameter("Moving"));
    EXPECT_FALSE(animator.GetBool("Moving")); // unset reads as the default, silently
    animator.SetBool("Moving", true);
    EXPECT_TRUE(animator.HasParameter("Moving"));
    EXPECT_TRUE(animator.GetBool("Moving"));

    LogCapture log;
    animator.SetInteger("Moving", 4); // the first set fixed its kind
    EXPECT_EQ(log.Count("Animator on 'Player': parameter 'Moving' is of type Bool, not Int"), 1);
}

TEST_F(AnimatorTest, SwitchedOffAnimatorStillTakesParameters) {
    Animator& animator = world.CreateObject("Panel").AddComponent<Animator>();
    animator.SetEnabled(false);
    animator.SetTrigger("DeathEffects");
    EXPECT_FALSE(animator.IsEnabled());
    EXPECT_EQ(animator.TriggerCount("DeathEffects"), 1);
}

TEST_F(AnimatorTest, TriggerOperationIsCallableByName) {
    Animator& animator = world.CreateObject("Panel").AddComponent<Animator>();
    // The lookup takes both the name and the argument kind. The call then goes through the type
    // information, with the target as a pointer and the trigger name as a string.
    const OperationInfo* op = animator.GetType().FindOperation("SetTrigger", ArgKind::String);
    ASSERT_NE(op, nullptr);
    op->invoke(&animator, std::string("IdlePanel"));
    EXPECT_EQ(animator.TriggerCount("IdlePanel"), 1);
}

TEST_F(AnimatorTest, AnimationEventCallsTheOperationOnTheObjectsComponents) {
    GameObject& object = world.CreateObject("Gun");
    Animator& animator = object.AddComponent<Animator>();
    auto& probe = object.AddComponent<testing_support::Probe>();
    // The event reaches the probe on the same object, where 'Add' with 5 leaves the counter at 5.
    // The result tells whether a component took the event.
    EXPECT_TRUE(animator.SendEvent("Add", 5));
    EXPECT_EQ(probe.counter, 5);

    LogCapture log;
    EXPECT_FALSE(animator.SendEvent("Reload"));
    EXPECT_EQ(log.Count("Animator on 'Gun': no component has the event 'Reload'"), 1);
}
