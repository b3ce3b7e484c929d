#include "engine/runtime/Runtime.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

using engine::Vec3;
namespace math = engine::math;

namespace {

// Compares by component with a tolerance, since rotations by sine and cosine leave small rounding
// errors.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

} // namespace

TEST(Transform, ChildFollowsParentPoseAndReparentingKeepsOrDropsTheWorldPose) {
    engine::Runtime world;
    engine::Transform& parent = world.CreateObject("Parent").GetTransform();
    engine::Transform& child = world.CreateObject("Child", &parent).GetTransform();
    parent.SetPosition({10, 0, 0});
    parent.SetRotation(math::Euler(0, 90, 0)); // yaw right: local +z points to world +x
    child.SetLocalPosition({0, 0, 2});
    ExpectNear(child.GetPosition(), {12, 0, 0});
    ExpectNear(child.Forward(), {1, 0, 0});

    child.SetParent(nullptr, true);
    ExpectNear(child.GetPosition(), {12, 0, 0});
    child.SetParent(&parent, false);
    ExpectNear(child.GetLocalPosition(), {12, 0, 0});
    ExpectNear(child.GetPosition(), parent.TransformPoint({12, 0, 0}));
    EXPECT_EQ(parent.Find("Child"), &child);
    EXPECT_EQ(parent.ChildCount(), 1);
}

TEST(Transform, SwitchedOffParentHidesChildrenFromQueriesUnlessAsked) {
    engine::Runtime world;
    engine::GameObject& parent = world.CreateObject("Parent");
    engine::GameObject& child = world.CreateObject("Child", &parent.GetTransform());
    child.AddComponent<testing_support::Probe>();
    child.SetTag("Player");
    parent.SetActive(false);
    EXPECT_FALSE(child.IsActiveInHierarchy());
    EXPECT_TRUE(child.IsActiveSelf());
    EXPECT_EQ(world.FindObjectOfType<testing_support::Probe>(), nullptr);
    EXPECT_EQ(world.FindObjectsOfType<testing_support::Probe>(true).size(), 1u);
    EXPECT_EQ(world.FindWithTag("Player"), nullptr);
    EXPECT_EQ(world.Find("Parent/Child"), nullptr);
    parent.SetActive(true);
    EXPECT_EQ(world.FindWithTag("Player"), &child);
    EXPECT_EQ(world.Find("Parent/Child"), &child);
}
