/*
 * Checks the engine's scalar, vector and rotation functions against worked values, mostly as
 * tables run in a loop. Beside ordinary input, the tables hold the edges where a plain formula
 * breaks: zero length, equal ends, reversed bounds, NaN and infinity, and angles at a wrap or a
 * pole. Rotations are mostly compared by the angle between them or by where they send an axis,
 * since a quaternion and its negative mean the same rotation. The step functions run in loops that
 * feed each result back in, so errors would build up.
 */
#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace engine;
using namespace engine::math;

namespace {

// Compares per component with an absolute tolerance. A tolerance of 0 asks for equal values, and a
// NaN fails at any tolerance.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Tells a rotation spoilt by a division by zero from one that is merely wrong, so a test can stop
// before comparing it.
bool HasNaN(Quat q) {
    return std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w);
}

constexpr float Nan = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

} // namespace

// The plain version keeps t within 0 and 1, while the unclamped one extends the line: from 10 to 0
// at t = 1.5 gives 10 - 15 = -5. The last row asks both to arrive at b when t is 1.
TEST(MathScalar, LerpClampsUnlessUnclamped) {
    struct Case {
        float a, b, t, clamped, unclamped;
    };
    for (const Case& c : std::vector<Case>{{0, 10, 0.25f, 2.5f, 2.5f},
                                           {0, 10, -1, 0, -10},
                                           {0, 10, 2, 10, 20},
                                           {10, 0, 1.5f, 0, -5},
                                           {0.1f, 0.7f, 1, 0.7f, 0.7f}}) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(Lerp(c.a, c.b, c.t), c.clamped);
        EXPECT_FLOAT_EQ(LerpUnclamped(c.a, c.b, c.t), c.unclamped);
        ExpectNear(Lerp(Vec3(c.a), Vec3(c.b), c.t), Vec3(c.clamped));
        ExpectNear(LerpUnclamped(Vec3(c.a), Vec3(c.b), c.t), Vec3(c.unclamped));
    }
    // These channel values are exact in binary, so plain equality is enough. Past the end, t = 2
    // must give the end colour, alpha included.
    EXPECT_EQ(Lerp(Color{0, 0, 0, 0}, Color{1, 0.5f, 0.25f, 1}, 2), (Color{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(Lerp(Color{0, 0, 0, 0}, Color{1, 0.5f, 0.25f, 1}, 0.5f), (Color{0.5f, 0.25f, 0.125f, 0.5f}));
}

TEST(MathScalar, InverseLerpAndSmoothStep) {
    EXPECT_FLOAT_EQ(InverseLerp(2, 6, 3), 0.25f);
    // A reversed range works as well: (3 - 6) / (2 - 6) = 0.75.
    EXPECT_FLOAT_EQ(InverseLerp(6, 2, 3), 0.75f);
    EXPECT_FLOAT_EQ(InverseLerp(2, 6, 100), 1.0f);
    EXPECT_FLOAT_EQ(InverseLerp(2, 6, -100), 0.0f);
    // An empty range would divide by zero, so the result is defined as 0, wherever the value lies.
    EXPECT_EQ(InverseLerp(4, 4, 4), 0.0f);
    EXPECT_EQ(InverseLerp(4, 4, 9), 0.0f);

    EXPECT_FLOAT_EQ(SmoothStep(0, 10, 0.5f), 5.0f);
    // The curve is 3t² - 2t³. At t = 0.25 that is 0.1875 - 0.03125 = 0.15625, times the span of
    // 10.
    EXPECT_FLOAT_EQ(SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(SmoothStep(0, 10, 3), 10.0f);
    EXPECT_FLOAT_EQ(SmoothStep(0, 10, -3), 0.0f);
}

TEST(MathScalar, ClampWithReversedBoundsIsDefined) {
    EXPECT_EQ(Clamp(5, 0, 3), 3);
    EXPECT_EQ(Clamp(-5, 0, 3), 0);
    // With the bounds reversed the last argument wins, giving 1 here. std::clamp would leave this
    // case undefined.
    EXPECT_EQ(Clamp(2.0f, 3.0f, 1.0f), 1.0f);
    EXPECT_EQ(Clamp01(1.5f), 1.0f);
}

TEST(MathScalar, MoveTowardsNeverOvershoots) {
    struct Case {
        float current, target, maxDelta;
    };
    // The last row works where neighbouring floats are 8 apart, so 16 is a real step and the
    // target is reached in four. The third has a step far larger than the distance and must land
    // at once.
    for (const Case& c :
         std::vector<Case>{{0, 1, 0.3f}, {5, -2, 0.7f}, {0, 1e-3f, 10}, {1e8f, 1e8f + 64, 16}}) {
        SCOPED_TRACE(c.target);
        float v = c.current;
        // The limit of 100 rounds turns a value that never arrives into a failed check below
        // instead of an endless loop.
        for (int i = 0; i < 100 && v != c.target; ++i) {
            const float next = MoveTowards(v, c.target, c.maxDelta);
            EXPECT_LE(std::abs(next - v), c.maxDelta * 1.000001f); // rounding of the subtraction
            EXPECT_LE(std::abs(c.target - next), std::abs(c.target - v));
            // Both factors have the same sign as long as the target is still ahead, and the
            // product is 0 on arrival. This works for rising and falling values.
            EXPECT_GE((c.target - next) * (c.target - c.current), 0.0f) << "passed the target";
            v = next;
        }
        EXPECT_EQ(v, c.target);
    }
    EXPECT_FLOAT_EQ(MoveTowards(1, 3, -0.5f), 0.5f); // away
    EXPECT_EQ(MoveTowards(3, 3, -0.5f), 3.0f);       // no direction to move away in

    Vec3 p(0);
    const Vec3 target(1, 2, 2); // distance 3
    // Seven steps of 0.4 cover 2.8 of the distance 3 and the eighth lands on the target. The last
    // two check that it stays there exactly.
    for (int i = 0; i < 10; ++i) {
        const Vec3 next = MoveTowards(p, target, 0.4f);
        EXPECT_LE(Distance(p, next), 0.4f + 1e-6f);
        // The path starts at the origin, so target is also the direction of travel; a negative dot
        // product would mean the point lies beyond it.
        EXPECT_GE(Dot(target - next, target), 0.0f) << "passed the target";
        p = next;
    }
    EXPECT_EQ(p, target);
    ExpectNear(MoveTowards(Vec3(0), Vec3(0, 0, 2), -1), Vec3(0, 0, -1));
}

TEST(MathScalar, SmoothDampConvergesWithoutOvershoot) {
    float x = 0, v = 0;
    Vec3 p(0), pv(0);
    const Vec3 goal(10, -4, 2);
    for (int i = 0; i < 300; ++i) {
        // The velocity is passed by reference and carried from one step to the next, so each
        // moving value needs its own. The 300 steps make 5 s, many times the smoothing time of 0.3
        // s.
        x = SmoothDamp(x, 10, v, 0.3f, Inf, 1 / 60.0f);
        EXPECT_LE(x, 10.0f);
        p = SmoothDamp(p, goal, pv, 0.3f, Inf, 1 / 60.0f);
    }
    EXPECT_NEAR(x, 10, 1e-3f);
    EXPECT_NEAR(v, 0, 1e-2f);
    ExpectNear(p, goal, 1e-3f);

    // Arriving fast, a step that would pass the target stops on it.
    float fast = 0, fastV = 100;
    // A speed of 100 over 0.1 s could cover up to 10 units with the target 1 away. The result has
    // to be the target itself, and the velocity is cleared so that the next step does not carry on
    // past it.
    EXPECT_EQ(SmoothDamp(fast, 1, fastV, 1, Inf, 0.1f), 1.0f);
    EXPECT_EQ(fastV, 0.0f);
    Vec3 fastPV(0, 0, 100);
    EXPECT_EQ(SmoothDamp(Vec3(0), Vec3(0, 0, 1), fastPV, 1, Inf, 0.1f), Vec3(0, 0, 1));
    EXPECT_EQ(fastPV, Vec3(0));
}

TEST(MathScalar, SmoothDampRespectsMaxSpeed) {
    float x = 0, v = 0;
    for (int i = 0; i < 60; ++i)
        x = SmoothDamp(x, 100, v, 0.1f, 2, 1 / 60.0f);
    // One second at a top speed of 2 can cover at most 2 units. The lower bound below makes sure
    // the limit slows the motion without stalling it.
    EXPECT_LE(x, 2.0f + 1e-3f);
    EXPECT_GT(x, 1.0f);
}

TEST(MathScalar, SmoothDampZeroDeltaTimeChangesNothing) {
    struct Case {
        float current, target, velocity, smoothTime;
    };
    // current == target with no time step is where the overshoot fix would divide 0 by 0.
    for (const Case& c : std::vector<Case>{{3, 3, 0, 0.2f}, {0, 5, 2, 0.2f}, {1, 1, 4, 0}}) {
        // The last row has a smoothing time of 0 as well as no time step. In each row the position
        // and the velocity must come back unchanged, with no NaN.
        float v = c.velocity;
        EXPECT_EQ(SmoothDamp(c.current, c.target, v, c.smoothTime, Inf, 0), c.current);
        EXPECT_EQ(v, c.velocity);
    }
    Vec3 v(0);
    EXPECT_EQ(SmoothDamp(Vec3(1), Vec3(1), v, 0.2f, Inf, 0), Vec3(1));
    EXPECT_EQ(v, Vec3(0));
}

TEST(MathScalar, Approximately) {
    // The smallest positive float. Near zero the tolerance is a handful of these, so 7 of them
    // still pass and 1e-30 does not. Elsewhere it grows with the values: 0.5 apart passes at a
    // million, while 0.00001 apart fails at 1.
    const float denorm = std::numeric_limits<float>::denorm_min();
    struct Case {
        float a, b;
        bool expected;
    };
    for (const Case& c : std::vector<Case>{{1, 1 + 1e-7f, true},
                                           {1, 1.00001f, false},
                                           {1e6f, 1e6f + 0.5f, true},
                                           {1e6f, 1e6f + 2, false},
                                           {0, denorm, true},
                                           {0, 7 * denorm, true},
                                           {0, 1e-30f, false},
                                           {0, -0.0f, true},
                                           {-1, 1, false},
                                           {Inf, Inf, true},
                                           {Nan, Nan, false}}) {
        EXPECT_EQ(Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(Approximately(c.b, c.a), c.expected) << c.b << " vs " << c.a;
    }
}

TEST(MathScalar, RepeatAndDeltaAngle) {
    struct RepeatCase {
        float t, length, expected;
    };
    // The result lies from 0 up to but not including the length. Adding 360 to -1e-8 rounds to 360
    // itself, which is outside, so that row expects 0. A length of 0 also gives 0 instead of a
    // NaN.
    for (const RepeatCase& c : std::vector<RepeatCase>{
             {370, 360, 10}, {-10, 360, 350}, {720, 360, 0}, {2.5f, 1, 0.5f}, {-1e-8f, 360, 0}, {5, 0, 0}}) {
        EXPECT_FLOAT_EQ(Repeat(c.t, c.length), c.expected) << c.t << " in " << c.length;
    }
    // Negative zero compares equal to zero, so the sign bit has to be looked at directly.
    EXPECT_FALSE(std::signbit(Repeat(-360, 360)));

    struct DeltaCase {
        float current, target, expected;
    };
    // The shortest turn, above -180 and up to 180. From 10 to 350 is 340, or -20 the short way;
    // exactly half a turn is reported as +180 from either side.
    for (const DeltaCase& c : std::vector<DeltaCase>{
             {10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, -180, 180}, {0, 540, 180}, {90, 90, 0}}) {
        EXPECT_FLOAT_EQ(DeltaAngle(c.current, c.target), c.expected) << c.current << " to " << c.target;
    }
}

TEST(MathScalar, RoundingToInt) {
    struct Case {
        float v;
        float even;
        int round, floor, ceil;
    };
    // Ties go to the even neighbour, so 1.5 and 2.5 both round to 2. The last row is above 2 to
    // the 23rd, where floats have no fraction left: adding a half before flooring would give
    // 8388610.
    for (const Case& c : std::vector<Case>{{0.5f, 0, 0, 0, 1},
                                           {1.5f, 2, 2, 1, 2},
                                           {2.5f, 2, 2, 2, 3},
                                           {-0.4f, 0, 0, -1, 0},
                                           {-0.5f, 0, 0, -1, 0},
                                           {-1.5f, -2, -2, -2, -1},
                                           {-2.5f, -2, -2, -3, -2},
                                           {2.4999998f, 2, 2, 2, 3},
                                           {8388609.0f, 8388609, 8388609, 8388609, 8388609}}) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(RoundHalfToEven(c.v), c.even);
        EXPECT_EQ(RoundToInt(c.v), c.round);
        EXPECT_EQ(FloorToInt(c.v), c.floor);
        EXPECT_EQ(CeilToInt(c.v), c.ceil);
    }
    // The table can't catch a negative zero, because it compares equal to 0.
    EXPECT_FALSE(std::signbit(RoundHalfToEven(-0.4f)));
    EXPECT_FALSE(std::signbit(RoundHalfToEven(-0.5f)));
    EXPECT_FALSE(std::signbit(RoundHalfToEven(-0.0f)));

    // Out of range saturates instead of being undefined.
    EXPECT_EQ(RoundToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(FloorToInt(-1e20f), std::numeric_limits<int>::min());
    EXPECT_EQ(CeilToInt(Inf), std::numeric_limits<int>::max());
    // NaN has no nearest limit to saturate to, so it is given a fixed result of 0.
    EXPECT_EQ(RoundToInt(Nan), 0);
}

TEST(MathVector, NormalizedIsZeroBelowEpsilon) {
    // The cut-off lies between 9e-6 and 2e-5. Shorter vectors give zero, so a caller never gets a
    // direction made from rounding noise or a division by zero.
    EXPECT_EQ(Normalized(Vec3(9e-6f, 0, 0)), Vec3(0));
    EXPECT_EQ(Normalized(Vec3(0)), Vec3(0));
    EXPECT_EQ(Normalized(Vec2(0, 5e-6f)), Vec2(0));
    ExpectNear(Normalized(Vec3(2e-5f, 0, 0)), Vec3(1, 0, 0));
    ExpectNear(Normalized(Vec3(3, 0, 4)), Vec3(0.6f, 0, 0.8f));
    EXPECT_NEAR(glm::length(Normalized(Vec2(-3, 4))), 1.0f, 1e-6f);
}

TEST(MathVector, Angle) {
    struct Case {
        Vec3 from, to;
        float degrees;
    };
    // Lengths don't matter as long as both vectors have a direction. The last two rows have one
    // too short to count, and their angle is 0 by definition even where the geometry would say 90.
    for (const Case& c : std::vector<Case>{{{1, 0, 0}, {0, 0, 5}, 90},
                                           {{1, 0, 0}, {-2, 0, 0}, 180},
                                           {{1, 1, 0}, {1, 0, 0}, 45},
                                           {{0, 0, 3}, {0, 0, 3}, 0},
                                           {{1, 0, 0}, {0, 0, 0}, 0},
                                           {{1e-6f, 0, 0}, {0, 1, 0}, 0}}) {
        EXPECT_NEAR(Angle(c.from, c.to), c.degrees, 1e-4f);
    }
    // A small angle stays accurate (acos of the dot product would read 0 here).
    EXPECT_NEAR(Angle(Vec3(1, 0, 0), Vec3(1, 1e-4f, 0)), 0.00572958f, 1e-6f);
}

TEST(MathVector, ProjectOnPlane) {
    // The normal need not have unit length: 5 along Y removes the Y part just as 1 would. A zero
    // normal describes no plane, so the next line expects the vector back unchanged.
    ExpectNear(ProjectOnPlane(Vec3(1, 2, 3), Vec3(0, 5, 0)), Vec3(1, 0, 3));
    ExpectNear(ProjectOnPlane(Vec3(1, 2, 3), Vec3(0)), Vec3(1, 2, 3));
}

TEST(MathRotation, Conventions) {
    // Forward is +Z, right is +X and up is +Y; the rows below fix the sign of each turn.
    ExpectNear(Rotate(Euler(0, 90, 0), {0, 0, 1}), {1, 0, 0});  // yaw right
    ExpectNear(Rotate(Euler(90, 0, 0), {0, 0, 1}), {0, -1, 0}); // pitch down
    ExpectNear(Rotate(Euler(0, 0, 90), {1, 0, 0}), {0, 1, 0});
    ExpectNear(Rotate(AngleAxis(90, {0, 2, 0}), {0, 0, 1}), {1, 0, 0});

    // Order: roll, then pitch, then yaw.
    ExpectNear(Forward(Euler(90, 90, 0)), {0, -1, 0});
    // Roll comes first and takes right to +Y, which yaw leaves alone. With yaw first it would go
    // to -Z, which a roll about Z can't move, so the result tells the two orders apart.
    ExpectNear(Right(Euler(0, 90, 90)), {0, 1, 0});
    // Pitch tips forward to (0, -0.707, 0.707), and yaw then swings the Z part over to X.
    ExpectNear(Forward(Euler(45, 90, 0)), {0.70710678f, -0.70710678f, 0});

    const Quat yaw = Euler(Vec3(0, 90, 0));
    ExpectNear(Forward(yaw), {1, 0, 0});
    ExpectNear(Right(yaw), {0, 0, -1});
    ExpectNear(Up(yaw), {0, 1, 0});
}

TEST(MathRotation, EulerAnglesRoundTrip) {
    const std::vector<Vec3> table = {
        {0, 0, 0},     {0, 45, 0},     {0, 90, 0},     {0, 180, 0},    {0, 270, 0},  {0, 359.5f, 0},
        {30, 0, 0},    {89, 0, 0},     {300, 0, 0},    {271, 0, 0},    {0, 0, 60},   {0, 0, 200},
        {20, 140, 75}, {330, 10, 350}, {45, 225, 135}, {10, 300, 181}, {85, 60, 30},
    };
    for (const Vec3& degrees : table) {
        SCOPED_TRACE(::testing::Message() << degrees.x << ", " << degrees.y << ", " << degrees.z);
        // These inputs already have pitch within 90 degrees of level and lie in 0 to 360, so the
        // same three numbers must come back. Other inputs can return as different angles for the
        // same rotation.
        const Vec3 back = EulerAngles(Euler(degrees));
        ExpectNear(back, degrees, 2e-3f);
    }
}

TEST(MathRotation, EulerAnglesAreInRangeAndMeanTheSameRotation) {
    // Inputs outside the canonical range, and the poles where yaw and roll merge.
    const std::vector<Vec3> table = {
        {0, -90, 0},  {-30, 0, 0},   {0, 0, -10},  {120, 0, 0}, {200, 50, 10},      {90, 30, 0},
        {90, 30, 20}, {-90, 30, 20}, {270, 0, 45}, {0, 720, 0}, {1e-9f, -1e-9f, 0},
    };
    for (const Vec3& degrees : table) {
        SCOPED_TRACE(::testing::Message() << degrees.x << ", " << degrees.y << ", " << degrees.z);
        const Quat q = Euler(degrees);
        const Vec3 back = EulerAngles(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            // 360 itself is excluded. The row with -1e-9 tests this, since adding 360 to so small
            // a negative rounds to 360.
            EXPECT_LT(back[i], 360.0f);
        }
        // Compared as rotations, because the numbers may differ: a pitch of 120 is the same as a
        // pitch of 60 with yaw and roll of 180.
        EXPECT_LT(Angle(Euler(back), q), 1e-2f);
    }
    EXPECT_NEAR(EulerAngles(Euler(0, -90, 0)).y, 270, 1e-3f);
    // At the poles many yaw and roll pairs mean the same rotation. These two lines fix the choice:
    // the turn is given as yaw, and roll reads 0.
    ExpectNear(EulerAngles(Euler(90, 30, 0)), {90, 30, 0}, 1e-3f);
    ExpectNear(EulerAngles(Euler(-90, 30, 0)), {270, 30, 0}, 1e-3f);
    ExpectNear(EulerAngles(Euler(0, 0, 0)), {0, 0, 0}, 0);
}

TEST(MathRotation, LookRotationFacesTheDirection) {
    const std::vector<Vec3> directions = {{0, 0, 1},  {1, 0, 0}, {0, 0, -1}, {1, 1, 1},
                                          {-3, 2, 0}, {0, 1, 0}, {0, -5, 0}, {1e-4f, 1, 0}};
    // Includes straight up and straight down, where the default up direction is parallel to the
    // view and a cross product with it would vanish.
    for (const Vec3& d : directions) {
        SCOPED_TRACE(::testing::Message() << d.x << ", " << d.y << ", " << d.z);
        const Quat q = LookRotation(d);
        ASSERT_FALSE(HasNaN(q));
        // Unit length and the perpendicular check below show that the result is a pure rotation,
        // with no scale or skew.
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        ExpectNear(Rotate(q, {0, 0, 1}), Normalized(d));
        EXPECT_NEAR(Dot(Up(q), Forward(q)), 0.0f, 1e-5f);
        EXPECT_GE(Up(q).y, -1e-6f); // up stays on the up side
    }
    // Up is kept as close to the requested one as the forward allows.
    ExpectNear(Up(LookRotation({1, 0, 0})), {0, 1, 0});
    ExpectNear(Up(LookRotation({0, 0, 1}, {1, 0, 0})), {1, 0, 0});
    // The requested up loses its part along forward: (0, 1, 0) - 0.5 * (1, 1, 0) = (-0.5, 0.5, 0),
    // which points along (-1, 1, 0).
    ExpectNear(Up(LookRotation({1, 1, 0})), Normalized({-1, 1, 0}));

    const Quat parallel = LookRotation({0, 2, 0}, {0, 1, 0});
    ASSERT_FALSE(HasNaN(parallel));
    ExpectNear(Forward(parallel), {0, 1, 0});
    ExpectNear(Up(parallel), {0, 0, -1}); // as pitching up by 90 would give
    // An up of zero length gives no hint of roll, but forward must still be right.
    ASSERT_FALSE(HasNaN(LookRotation({1, 0, 0}, {0, 0, 0})));
    ExpectNear(Forward(LookRotation({1, 0, 0}, {0, 0, 0})), {1, 0, 0});
    // With no direction to face there is nothing to turn towards, so the result is exactly the
    // identity.
    EXPECT_EQ(LookRotation({0, 0, 0}), Identity());
}

TEST(MathRotation, SlerpEndpointsClampAndShortestPath) {
    // The two ends are 90 degrees apart about one axis, so t reads directly as degrees: 0.5 gives
    // 10 + 45 = 55. Unclamped, 2 gives 190 and -0.5 gives -35.
    const Quat a = Euler(0, 10, 0);
    const Quat b = Euler(0, 100, 0);
    EXPECT_LT(Angle(Slerp(a, b, 0), a), 1e-3f);
    EXPECT_LT(Angle(Slerp(a, b, 1), b), 1e-3f);
    EXPECT_LT(Angle(Slerp(a, b, -2), a), 1e-3f);
    EXPECT_LT(Angle(Slerp(a, b, 3), b), 1e-3f);
    EXPECT_LT(Angle(Slerp(a, b, 0.5f), Euler(0, 55, 0)), 1e-3f);
    EXPECT_LT(Angle(SlerpUnclamped(a, b, 2), Euler(0, 190, 0)), 1e-2f);
    EXPECT_LT(Angle(SlerpUnclamped(a, b, -0.5f), Euler(0, -35, 0)), 1e-2f);

    // -b is the same rotation; the path must not go the long way round.
    EXPECT_LT(Angle(Slerp(a, -b, 0.5f), Euler(0, 55, 0)), 1e-3f);
    // The ends are 20 degrees apart across 180. Averaging the raw angles would give 0, facing the
    // opposite way.
    EXPECT_LT(Angle(Slerp(Euler(0, 170, 0), Euler(0, -170, 0), 0.5f), Euler(0, 180, 0)), 1e-3f);
    // Nearly equal rotations take the linear branch and stay unit length.
    const Quat near = Slerp(a, Euler(0, 10.001f, 0), 0.5f);
    EXPECT_NEAR(glm::length(near), 1.0f, 1e-6f);
    EXPECT_LT(Angle(near, Euler(0, 10.0005f, 0)), 1e-3f);
}

TEST(MathRotation, RotateTowardsStepsWithoutOvershoot) {
    const Quat from = Identity();
    const Quat to = Euler(0, 90, 0);
    // The limit is in degrees: 30 of the 90 are covered. A limit above the remaining angle lands
    // on the target, and equal rotations give the target back although there is no direction to
    // turn in.
    EXPECT_NEAR(Angle(RotateTowards(from, to, 30), Euler(0, 30, 0)), 0, 1e-2f);
    EXPECT_LT(Angle(RotateTowards(from, to, 500), to), 1e-3f);
    EXPECT_LT(Angle(RotateTowards(to, to, 5), to), 1e-3f);
}

TEST(MathRotation, QuaternionAngleInverseAndAxis) {
    EXPECT_NEAR(Angle(Identity(), Euler(0, 90, 0)), 90, 1e-3f);
    EXPECT_NEAR(Angle(Euler(0, 170, 0), Euler(0, -170, 0)), 20, 1e-3f);
    // A negated quaternion is the same rotation, so the angle must be 0 and not 360.
    EXPECT_NEAR(Angle(Euler(30, 0, 0), -Euler(30, 0, 0)), 0, 1e-3f);
    EXPECT_NEAR(Angle(Identity(), Euler(0.01f, 0, 0)), 0.01f, 1e-4f); // small angles stay accurate

    const Quat q = Euler(20, 140, 75);
    EXPECT_LT(Angle(q * Inverse(q), Identity()), 1e-3f);
    EXPECT_LT(Angle(Inverse(q * 2.0f) * q, Identity()), 1e-3f); // non-unit input
    // A zero quaternion would be divided by its own zero length, so both functions return the
    // identity instead.
    EXPECT_EQ(Inverse(Quat(0, 0, 0, 0)), Identity());
    EXPECT_EQ(Normalize(Quat(0, 0, 0, 0)), Identity());

    // A zero axis has no rotation to give; glm alone would return a non-unit quaternion.
    EXPECT_EQ(AngleAxis(45, Vec3(0)), Identity());
}
