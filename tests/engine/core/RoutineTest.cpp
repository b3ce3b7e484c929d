#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

using engine::Routine;
using engine::Runtime;
using engine::World;

namespace {

// A bare component to own routines in tests.
class Owner : public engine::Behaviour {};
const bool registered = engine::RegisterComponent<Owner>("RoutineTestOwner");

struct RoutineTest : ::testing::Test {
    Runtime world;
    engine::GameObject& object = world.CreateObject("Owner");
    Owner& owner = object.AddComponent<Owner>();
    std::vector<std::string> log;

    Routine Steps(float seconds) {
        log.push_back("begin");
        co_await engine::Wait(seconds);
        log.push_back("end@" + std::to_string(world.Time().frameCount));
    }
};

} // namespace

TEST_F(RoutineTest, FirstSegmentRunsInsideTheStartCall) {
    owner.StartRoutine(Steps(1));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
}

struct WaitCase {
    float wait;
    float step;
    int frames; // frame in which the wait ends
};

class ScaledWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(ScaledWaitTest, EndsOnTheFirstFrameThatReachesIt) {
    const WaitCase c = GetParam();
    owner.StartRoutine(Steps(c.wait));
    for (int i = 1; i < c.frames; ++i)
        world.Step(c.step);
    EXPECT_EQ(log.size(), 1u) << "ended early";
    world.Step(c.step);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "end@" + std::to_string(c.frames));
}

// 1/64 is exact in binary, but 0.1 and 1/60 are not, so those rows also check that rounding in the
// summed time costs no extra frame. Zero and negative waits still last until the first frame
// instead of finishing inside the start call.
INSTANTIATE_TEST_SUITE_P(Waits, ScaledWaitTest,
                         ::testing::Values(WaitCase{1.0f, 1.0f / 64, 64}, WaitCase{0.5f, 0.1f, 5},
                                           WaitCase{0.0f, 0.1f, 1}, WaitCase{-1.0f, 0.1f, 1},
                                           WaitCase{0.05f, 0.1f, 1}, WaitCase{1.0f, 1.0f / 60, 60}));

TEST_F(RoutineTest, ScaledWaitsHoldAtTimeScaleZeroRealtimeAndNextFrameDoNot) {
    std::vector<std::string> seen;
    // The closures are named locals because a coroutine reaches its captures through the closure
    // object after every resume. A temporary lambda would be gone by then.
    auto scaled = [&]() -> Routine {
        co_await engine::Wait(0.1f);
        seen.push_back("scaled");
    };
    auto real = [&]() -> Routine {
        co_await engine::WaitRealtime(0.1f);
        seen.push_back("real");
    };
    auto next = [&]() -> Routine {
        co_await engine::NextFrame();
        seen.push_back("next");
    };
    auto zero = [&]() -> Routine {
        co_await engine::Wait(0);
        seen.push_back("zero");
    };
    world.SetTimeScale(0);
    owner.StartRoutine(scaled());
    owner.StartRoutine(real());
    owner.StartRoutine(next());
    owner.StartRoutine(zero());
    world.StepFrames(20, 0.1f);
    // Wait(0) finishes even while scaled time stands still; only the positive scaled wait is held.
    // The three finish in the order they were started.
    EXPECT_EQ(seen, (std::vector<std::string>{"real", "next", "zero"}));
    world.SetTimeScale(1);
    world.Step(0.1f);
    EXPECT_EQ(seen.back(), "scaled");
}

TEST_F(RoutineTest, ParentResumesInTheFrameItsChildFinishesAndStoppingItLeavesTheChild) {
    std::vector<std::string> seen;
    auto child = [&]() -> Routine {
        co_await engine::Wait(0.2f);
        seen.push_back("child@" + std::to_string(world.Time().frameCount));
    };
    auto parent = [&]() -> Routine {
        co_await child();
        seen.push_back("parent@" + std::to_string(world.Time().frameCount));
    };
    owner.StartRoutine(parent());
    world.StepFrames(2, 0.1f);
    EXPECT_EQ(seen, (std::vector<std::string>{"child@2", "parent@2"}));

    seen.clear();
    // The child is already started when this call returns, since the parent runs up to its
    // co_await at once. With two frames gone, its 0.2 second wait ends in frame 4, and stopping
    // the parent removes only the "parent" entry.
    auto handle = owner.StartRoutine(parent());
    owner.StopRoutine(handle);
    world.StepFrames(3, 0.1f);
    EXPECT_EQ(seen, (std::vector<std::string>{"child@4"})); // the child runs on alone
}

TEST_F(RoutineTest, ObjectSwitchedOffEndsRoutinesForGoodComponentSwitchedOffDoesNot) {
    int ticks = 0;
    auto ticker = [&]() -> Routine {
        while (true) {
            co_await engine::NextFrame();
            ++ticks;
        }
    };
    owner.StartRoutine(ticker());
    owner.SetEnabled(false);
    world.StepFrames(3);
    EXPECT_EQ(ticks, 3);
    // Switching the object off ends the routine, and switching it on again does not bring it back:
    // ticks stays at the 3 counted while only the component was disabled.
    object.SetActive(false);
    object.SetActive(true);
    world.StepFrames(3);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, RoutineMayStopItselfAndStoppingAFinishedOneDoesNothing) {
    engine::RoutineHandle self;
    int after = 0;
    auto stopper = [&]() -> Routine {
        // This wait is needed because self is assigned only after StartRoutine returns; without it
        // the routine would stop an empty handle.
        co_await engine::NextFrame();
        owner.StopRoutine(self);
        co_await engine::NextFrame();
        ++after;
    };
    self = owner.StartRoutine(stopper());
    world.StepFrames(3);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(owner.IsRunning(self));
    owner.StopRoutine(self);
}

TEST_F(RoutineTest, EndOfFrameWaitResumesAfterLateUpdateOfTheSameFrame) {
    std::vector<std::uint64_t> frames;
    auto late = [&]() -> Routine {
        co_await engine::EndOfFrame();
        frames.push_back(world.Time().frameCount);
        // A second wait begun at the end of frame 1 is not met in that same frame; it resumes in
        // frame 2.
        co_await engine::EndOfFrame();
        frames.push_back(world.Time().frameCount);
    };
    owner.StartRoutine(late());
    world.StepFrames(2);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1, 2}));
}

TEST_F(RoutineTest, RepeatingCallsFireAfterDelayThenEveryPeriodAndRefuseZeroInterval) {
    std::vector<std::uint64_t> frames;
    owner.InvokeRepeating(
        "Tick", [&] { frames.push_back(world.Time().frameCount); }, 0.5f, 0.25f);
    owner.InvokeRepeating(
        "Never", [&] { frames.push_back(0); }, 0.0f, 0.0f);
    world.StepFrames(10, 0.125f);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{4, 6, 8, 10}));
    world.Destroy(object);
    world.StepFrames(8, 0.125f);
    EXPECT_EQ(frames.size(), 4u);
}

// Destroyed between frames, the owner is torn down only at the end of the next one, after the timed calls.
TEST_F(RoutineTest, ARepeatingCallEndsTheMomentItsOwnerIsDestroyed) {
    int calls = 0;
    owner.InvokeRepeating(
        "Tick", [&] { ++calls; }, 0.125f, 0.125f);
    world.StepFrames(2, 0.125f);
    ASSERT_EQ(calls, 2);
    world.Destroy(object);
    EXPECT_FALSE(owner.IsInvoking());
    world.StepFrames(2, 0.125f);
    EXPECT_EQ(calls, 2);
}

TEST_F(RoutineTest, ParentStoppedByAChildThatFinishesAtOnceGoesNoFurther) {
    engine::RoutineHandle parentHandle;
    int after = 0;
    auto child = [&]() -> Routine {
        // The child stops its parent while the parent is still inside co_await child(), then
        // finishes without suspending. The parent must not carry on as if the child had completed
        // normally, so neither increment runs.
        owner.StopRoutine(parentHandle);
        co_return;
    };
    auto parent = [&]() -> Routine {
        co_await engine::NextFrame();
        co_await child();
        ++after;
        co_await engine::NextFrame();
        ++after;
    };
    parentHandle = owner.StartRoutine(parent());
    world.StepFrames(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}
