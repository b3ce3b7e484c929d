/*
 * Moves a character capsule through small box scenes and checks where its feet end, which
 * collision flags Move returns and whether isGrounded holds. SetUp lays a floor with its top at y
 * = 0; each test then adds a player and the obstacles it needs. A blocked move ends one skin width
 * short of the surface, so expected positions come from the obstacle's face, the capsule radius of
 * 0.5 and Skin. The two parameterized suites bracket the default step offset and slope limit with
 * walks made of many short moves.
 */
#include "engine/physics/PhysicsFixture.h"

#include "engine/core/Log.h"

#include <cmath>

using engine::CharacterController;
using engine::CollisionFlags;
using engine::GameObject;
using engine::HasFlag;
using engine::Vec3;
using physics_test::PhysicsWorld;

namespace {

// 1/64 is exact in binary, so seconds / Dt comes out whole: one second gives 64 moves, and the
// cast to int loses no frame.
constexpr float Dt = 1.0f / 64.0f;
constexpr float Skin = 0.08f; // the default skin width
constexpr float Near = 5e-3f;

struct CharacterControllerTest : PhysicsWorld {
    void SetUp() override {
        PhysicsWorld::SetUp();
        Floor();
    }
    // Walks at `speed` m/s along `direction` under gravity for `seconds`, one Move per 1/64 s.
    void Walk(CharacterController& mover, Vec3 direction, float seconds, float speed = 4) {
        // At the default speed each move asks for 0.0625 m ahead and 0.03125 m down. The downward
        // part matters on flat ground too: a move that touches nothing below clears isGrounded.
        for (int frame = 0; frame < static_cast<int>(seconds / Dt); ++frame)
            mover.Move(direction * speed * Dt + Vec3{0, -2 * Dt, 0});
    }
    Vec3 Feet(const CharacterController& mover) const { return mover.GetTransform().GetPosition(); }
    void ExpectFeetAt(const CharacterController& mover, Vec3 expected) const {
        EXPECT_LT(glm::length(Feet(mover) - expected), 1e-4f)
            << Feet(mover).x << ", " << Feet(mover).y << ", " << Feet(mover).z;
    }
};

} // namespace

TEST_F(CharacterControllerTest, LandsOnAFloorAndStaysGroundedOnSmallDownwardMoves) {
    CharacterController& mover = Player({0, 0.5f, 0});
    // Unhindered, this would end at y = -0.5; the floor holds the feet at 0.08.
    const CollisionFlags flags = mover.Move({0, -1, 0});
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Below));
    EXPECT_TRUE(mover.isGrounded);
    EXPECT_NEAR(Feet(mover).y, Skin, Near);
    mover.Move({0, -0.01f, 0});
    EXPECT_TRUE(mover.isGrounded);
    EXPECT_NEAR(Feet(mover).y, Skin, Near);
    mover.Move({0.1f, 0, 0}); // no downward part: nothing below was touched
    EXPECT_FALSE(mover.isGrounded);
    mover.Move({0, 0.5f, 0});
    EXPECT_FALSE(mover.isGrounded);
    EXPECT_NEAR(Feet(mover).y, Skin + 0.5f, Near);
}

TEST_F(CharacterControllerTest, StopsAtAWallSurfaceAndSlidesAlongIt) {
    Box("Wall", {3, 1, 0}, {1, 3, 40}); // face at x = 2.5
    CharacterController& mover = Player();
    // The 5 m are swept, not jumped: the mover stops at 2.5 - 0.5 - 0.08 = 1.92 instead of landing
    // beyond the 1 m thick wall.
    const CollisionFlags flags = mover.Move({5, 0, 0});
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Sides));
    EXPECT_NEAR(Feet(mover).x, 2.5f - 0.5f - Skin, Near);
    mover.Move({2, 0, 3}); // into the wall at an angle: the part along it remains
    EXPECT_NEAR(Feet(mover).x, 2.5f - 0.5f - Skin, Near);
    EXPECT_NEAR(Feet(mover).z, 3.0f, 0.05f);
    EXPECT_NEAR(Feet(mover).y, Skin, Near);
}

TEST_F(CharacterControllerTest, CornerOfTwoWallsHoldsTheMover) {
    Box("WallX", {3, 1, 0}, {1, 3, 40});
    Box("WallZ", {0, 1, 3}, {40, 3, 1});
    CharacterController& mover = Player();
    // Twenty moves ask for 10 m on each axis where only 1.92 m is free, so any creep into a wall
    // would add up and show.
    for (int i = 0; i < 20; ++i)
        mover.Move({0.5f, 0, 0.5f});
    EXPECT_NEAR(Feet(mover).x, 2.5f - 0.5f - Skin, Near);
    EXPECT_NEAR(Feet(mover).z, 2.5f - 0.5f - Skin, Near);
}

// The cases at 0.25 and 0.4 enclose the default step offset; a changed default outside that range
// fails one of them.
struct StepCase {
    const char* name;
    float height; // m, a block ahead of the mover
    bool climbs;
};

class Steps : public CharacterControllerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, ClimbsBlocksUpToTheStepOffset) {
    const StepCase& c = GetParam();
    Box("Block", {3, c.height / 2, 0}, {2, c.height, 4}); // from x = 2 to 4
    CharacterController& mover = Player();
    mover.Move({0, -0.1f, 0});
    // 64 moves of 0.0625 m make 4 m, which takes an unhindered mover to the far edge of the block
    // but not past it.
    Walk(mover, {1, 0, 0}, 1.0f);
    if (c.climbs) {
        EXPECT_GT(Feet(mover).x, 2.5f);
        EXPECT_NEAR(Feet(mover).y, c.height + Skin, 0.01f);
        EXPECT_TRUE(mover.isGrounded);
    } else {
        EXPECT_LT(Feet(mover).x, 2 - 0.5f); // the round bottom may reach a little closer under a low edge
        // With the bound above, x must lie between 1.41 and 1.5: the mover has to reach the block,
        // not merely stay short of it.
        EXPECT_GT(Feet(mover).x, 2 - 0.5f - Skin - 0.01f);
        EXPECT_NEAR(Feet(mover).y, Skin, Near);
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, Steps,
                         ::testing::Values(StepCase{"Kerb", 0.1f, true}, StepCase{"Stair", 0.25f, true},
                                           StepCase{"JustAboveTheOffset", 0.4f, false},
                                           StepCase{"Crate", 0.6f, false}, StepCase{"Wall", 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SlopeCase {
    const char* name;
    float degrees;
    bool walksUp;
};

class Slopes : public CharacterControllerTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(Slopes, WalksUpSlopesWithinTheLimitAndNotSteeperOnes) {
    const SlopeCase& c = GetParam();
    // A long plank tilted about z, its lower edge buried in the floor near x = 2.
    const float angle = glm::radians(c.degrees);
    const float length = 12;
    // The centre lies half a length up the slope from (2, -0.1). At 20 degrees that is about
    // (7.64, 1.95), which puts the top of the lower end almost level with the floor, so the mover
    // meets a slope and not a step.
    GameObject& ramp = Box("Ramp", {2 + std::cos(angle) * length / 2, std::sin(angle) * length / 2 - 0.1f, 0},
                           {length, 0.2f, 6});
    ramp.GetTransform().SetEulerAngles({0, 0, c.degrees});
    CharacterController& mover = Player();
    mover.Move({0, -0.1f, 0});
    Walk(mover, {1, 0, 0}, 2.0f);
    if (c.walksUp) {
        // About 6 m of the 8 m walk are on the ramp, roughly 2 m of rise at 20 degrees, so 1.5
        // leaves some margin.
        EXPECT_GT(Feet(mover).y, 1.5f);
        EXPECT_TRUE(mover.isGrounded);
    } else {
        EXPECT_LT(Feet(mover).y, 0.5f);
        EXPECT_LT(Feet(mover).x, 2.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, Slopes,
                         ::testing::Values(SlopeCase{"Gentle", 20, true}, SlopeCase{"NearTheLimit", 40, true},
                                           SlopeCase{"Steep", 55, false}, SlopeCase{"VerySteep", 70, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterControllerTest, TriggersNeverBlock) {
    Box("Zone", {2, 1, 0}, {1, 3, 4}, true);
    CharacterController& mover = Player();
    mover.Move({4, 0, 0});
    EXPECT_NEAR(Feet(mover).x, 4.0f, 1e-4f);
}

TEST_F(CharacterControllerTest, SwitchedOffMoverMovesNothingAndIsInvisible) {
    CharacterController& mover = Player({0, 1, 0});
    mover.Move({0, -2, 0});
    ASSERT_TRUE(mover.isGrounded);
    mover.SetEnabled(false);
    EXPECT_EQ(mover.Move({1, -5, 1}), CollisionFlags::None);
    ExpectFeetAt(mover, {0, Skin, 0});
    EXPECT_TRUE(mover.isGrounded); // state of the last real move
    EXPECT_FALSE(physics.Raycast({0, 1, -3}, {0, 0, 1}));
    mover.SetEnabled(true);
    auto hit = physics.Raycast({0, 1, -3}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &mover);
    mover.GetGameObject().SetActive(false);
    EXPECT_EQ(mover.Move({1, 0, 0}), CollisionFlags::None);
    ExpectFeetAt(mover, {0, Skin, 0});
}

TEST_F(CharacterControllerTest, PositionWrittenToTheTransformHolds) {
    CharacterController& mover = Player();
    mover.Move({1, -0.1f, 0});
    mover.GetTransform().SetPosition({10, Skin, -4});
    // The move starts from the written position, 10 + 0.1 = 10.1, not from where the previous move
    // ended.
    mover.Move({0.1f, -0.1f, 0});
    EXPECT_NEAR(Feet(mover).x, 10.1f, 1e-4f);
    EXPECT_NEAR(Feet(mover).z, -4.0f, 1e-4f);
    // The chair and the teleporter switch the mover off around the write.
    mover.SetEnabled(false);
    mover.GetTransform().SetPosition({-6, Skin, 2});
    mover.SetEnabled(true);
    world.StepFrames(3, Dt);
    mover.Move({0, -0.1f, 0});
    EXPECT_NEAR(Feet(mover).x, -6.0f, 1e-4f);
    EXPECT_NEAR(Feet(mover).z, 2.0f, 1e-4f);
}

TEST_F(CharacterControllerTest, WalksOutOfASolidItStartsInside) {
    CharacterController& mover = Player();
    // The crate spans x = 0.1 to 1.1 and so reaches 0.4 m into the capsule; moving away from it
    // must still cover the full distance.
    Box("Crate", {0.6f, 1, 0}, {1, 1, 1}); // pushed into the capsule
    mover.Move({-2, 0, 0});
    EXPECT_NEAR(Feet(mover).x, -2.0f, 1e-4f);
}

TEST_F(CharacterControllerTest, VelocityIsTheLastMoveOverTheScaledDelta) {
    CharacterController& mover = Player();
    world.Step(0.02f); // the frame's scaled delta is now 0.02 s
    mover.Move({0.1f, 0, 0});
    EXPECT_NEAR(mover.velocity.x, 5.0f, 1e-3f);
    // With a scaled delta of 0 there is nothing to divide by, and the velocity must be exactly
    // zero rather than infinite.
    world.SetTimeScale(0);
    world.Step(0.02f);
    mover.Move({0.1f, 0, 0});
    EXPECT_EQ(mover.velocity, Vec3(0, 0, 0));
}

TEST_F(CharacterControllerTest, MovesShorterThanTheMinimumAreNotMade) {
    CharacterController& mover = Player();
    mover.minMoveDistance = 0.05f;
    EXPECT_EQ(mover.Move({0.01f, 0, 0}), CollisionFlags::None);
    ExpectFeetAt(mover, {0, Skin, 0});
    // Ends at 0.1, not 0.11: the refused 0.01 m is dropped, not saved up for the next move.
    mover.Move({0.1f, 0, 0});
    EXPECT_NEAR(Feet(mover).x, 0.1f, 1e-5f);
}

TEST_F(CharacterControllerTest, MotionThatIsNotANumberIsRefusedWithAWarning) {
    CharacterController& mover = Player();
    engine::LogCapture log;
    EXPECT_EQ(mover.Move({NAN, 0, 0}), CollisionFlags::None);
    ExpectFeetAt(mover, {0, Skin, 0});
    EXPECT_EQ(log.Count("CharacterController.Move on 'Player': the motion is not a number; nothing moved"),
              1);
}

TEST_F(CharacterControllerTest, CapsuleIsTheObjectsColliderForQueries) {
    CharacterController& mover = Player();
    Box("Wall", {0, 1.5f, 4});
    // The camera sits inside the capsule: its ray passes out of it.
    auto fromCamera = physics.Raycast({0, 1.6f, 0}, {0, 0, 1});
    ASSERT_TRUE(fromCamera);
    EXPECT_EQ(fromCamera->collider->GetGameObject().GetName(), "Wall");
    auto atPlayer = physics.Raycast({0, 1, -5}, {0, 0, 1});
    ASSERT_TRUE(atPlayer);
    EXPECT_EQ(atPlayer->object, &mover.GetGameObject());
    // From z = -5 to the capsule's side at z = -0.5.
    EXPECT_NEAR(atPlayer->distance, 4.5f, Near);
}
