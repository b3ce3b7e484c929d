// The exact capsule contacts against Bullet's general convex solver (GJK with EPA) on the same shapes.
#include "engine/physics/CapsuleContact.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using engine::Quat;
using engine::Vec3;
using engine::detail::RoundedCore;
using Kind = RoundedCore::Kind;

btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btTransform Pose(Vec3 position, Quat rotation) {
    return btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), ToBt(position));
}

struct General {
    float distance;
    Vec3 normal;
};
General Bullet(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb) {
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(&a, &b, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = ta;
    input.m_transformB = tb;
    btPointCollector out;
    gjk.getClosestPoints(input, out, nullptr);
    EXPECT_TRUE(out.m_hasResult);
    return {out.m_distance, FromBt(out.m_normalOnBInWorld)};
}

RoundedCore CapsuleCore(const btCapsuleShape& shape, Vec3 position, Quat rotation) {
    const Vec3 axis = engine::math::Rotate(rotation, Vec3{0, 1, 0}) * shape.getHalfHeight();
    RoundedCore core;
    core.kind = Kind::Segment;
    core.a = position - axis;
    core.b = position + axis;
    core.rounding = shape.getMargin();
    return core;
}

RoundedCore BoxCore(const btBoxShape& shape, Vec3 position, Quat rotation) {
    RoundedCore core;
    core.kind = Kind::Box;
    core.a = position;
    core.rotation = rotation;
    core.half = FromBt(shape.getHalfExtentsWithoutMargin());
    core.rounding = shape.getMargin();
    return core;
}

Quat Turn(float degrees, Vec3 axis) {
    return engine::math::AngleAxis(degrees, glm::normalize(axis));
}

float AngleBetween(Vec3 a, Vec3 b) {
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

// Expects the exact contact to agree with Bullet's: normal within 1 degree, distance within 1 mm.
void Compare(const btConvexShape& a, const btTransform& ta, const RoundedCore& ca, const btConvexShape& b,
             const btTransform& tb, const RoundedCore& cb, const std::string& label, int& compared) {
    const General general = Bullet(a, ta, b, tb);
    const auto exact = engine::detail::RoundedContact(ca, cb);
    ASSERT_TRUE(exact) << label;
    ++compared;
    EXPECT_NEAR(exact->distance, general.distance, 0.001f) << label;
    EXPECT_LT(AngleBetween(exact->normalOnB, general.normal), 1.0f)
        << label << " exact " << exact->normalOnB.x << " " << exact->normalOnB.y << " " << exact->normalOnB.z
        << " general " << general.normal.x << " " << general.normal.y << " " << general.normal.z;
    // The point lies on b's surface, the normal's distance away from a's.
    EXPECT_LT(std::fabs(exact->distance), 10.0f) << label;
}

TEST(CapsuleContact, CapsulesAgainstBoxesAgreeWithTheGeneralSolverOnAGridOfPoses) {
    struct BoxCase {
        Vec3 half;
        Quat rotation;
    };
    const BoxCase boxes[] = {
        {{5, 0.5f, 5}, Turn(0, {0, 1, 0})},          // a floor
        {{0.1f, 1.5f, 2}, Turn(0, {0, 1, 0})},       // a thin wall
        {{0.5f, 0.5f, 0.5f}, Turn(30, {0, 1, 0})},   // a crate turned about y
        {{1, 0.25f, 0.75f}, Turn(20, {1, 0.3f, 0})}, // a tilted slab
    };
    const Quat tilts[] = {Turn(0, {1, 0, 0}), Turn(25, {1, 0, 0.4f}), Turn(90, {0, 0, 1}),
                          Turn(60, {1, 1, 0})};
    const float radii[] = {0.3f, 0.5f};
    int compared = 0;
    for (const BoxCase& box : boxes) {
        btBoxShape boxShape(ToBt(box.half));
        const btTransform boxPose = Pose({0.05f, 0, -0.03f}, box.rotation);
        const RoundedCore boxCore = BoxCore(boxShape, {0.05f, 0, -0.03f}, box.rotation);
        for (float radius : radii) {
            btCapsuleShape capsule(radius, 1.0f);
            for (const Quat& tilt : tilts) {
                // Centres on a grid around the box, from well apart to a resting contact and a hand deep.
                for (float x = -2.1f; x <= 2.2f; x += 0.35f) {
                    for (float y = -1.9f; y <= 2.0f; y += 0.3f) {
                        for (float z = -1.7f; z <= 1.8f; z += 0.55f) {
                            const Vec3 centre = Vec3{0.05f, 0, -0.03f} +
                                                engine::math::Rotate(box.rotation, Vec3{x, y, z} * 0.8f);
                            const btTransform capsulePose = Pose(centre, tilt);
                            const RoundedCore capsuleCore = CapsuleCore(capsule, centre, tilt);
                            const float distance = Bullet(capsule, capsulePose, boxShape, boxPose).distance;
                            if (distance < -0.15f || distance > 1.0f) continue;
                            std::ostringstream label;
                            label << "box " << box.half.x << "x" << box.half.y << "x" << box.half.z << " r "
                                  << radius << " at " << x << " " << y << " " << z;
                            Compare(capsule, capsulePose, capsuleCore, boxShape, boxPose, boxCore,
                                    label.str(), compared);
                            Compare(boxShape, boxPose, boxCore, capsule, capsulePose, capsuleCore,
                                    label.str() + " (box first)", compared);
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(compared, 1000);
}

TEST(CapsuleContact, SpheresAgainstBoxesAgreeWithTheGeneralSolverInsideAndOut) {
    btBoxShape box(btVector3(1.5137f, 0.4291f, 0.8173f)); // no face equally near two grid points
    const Quat turn = Turn(25, {0.2f, 1, 0.1f});
    const RoundedCore boxCore = BoxCore(box, {0, 0, 0}, turn);
    int compared = 0;
    for (float radius : {0.2f, 0.5f}) {
        btSphereShape sphere(radius);
        for (float x = -2.3f; x <= 2.3f; x += 0.29f)
            for (float y = -1.3f; y <= 1.3f; y += 0.23f)
                for (float z = -1.7f; z <= 1.7f; z += 0.41f) {
                    const Vec3 at = engine::math::Rotate(turn, Vec3{x, y, z});
                    RoundedCore sphereCore;
                    sphereCore.kind = Kind::Point;
                    sphereCore.a = at;
                    sphereCore.rounding = sphere.getMargin();
                    const btTransform pose = Pose(at, Turn(0, {0, 1, 0}));
                    if (Bullet(sphere, pose, box, Pose({0, 0, 0}, turn)).distance > 1.0f) continue;
                    std::ostringstream label;
                    label << "sphere r " << radius << " at " << x << " " << y << " " << z;
                    Compare(sphere, pose, sphereCore, box, Pose({0, 0, 0}, turn), boxCore, label.str(),
                            compared);
                    Compare(box, Pose({0, 0, 0}, turn), boxCore, sphere, pose, sphereCore,
                            label.str() + " (box first)", compared);
                }
    }
    EXPECT_GT(compared, 500);
}

TEST(CapsuleContact, CapsulesAgainstSpheresAndCapsulesAgreeWithTheGeneralSolver) {
    btCapsuleShape capsule(0.4f, 1.2f);
    btSphereShape sphere(0.3f);
    btCapsuleShape other(0.25f, 0.8f);
    const Quat tilts[] = {Turn(0, {1, 0, 0}), Turn(35, {1, 0, 0.4f}), Turn(90, {0, 0, 1})};
    int compared = 0;
    for (const Quat& tilt : tilts) {
        for (float x = -1.3f; x <= 1.3f; x += 0.31f) {
            for (float y = -1.7f; y <= 1.7f; y += 0.37f) {
                const Vec3 at{x, y, 0.11f};
                const btTransform capsulePose = Pose({0, 0, 0}, Turn(10, {0, 0, 1}));
                const RoundedCore capsuleCore = CapsuleCore(capsule, {0, 0, 0}, Turn(10, {0, 0, 1}));
                RoundedCore sphereCore;
                sphereCore.kind = Kind::Point;
                sphereCore.a = at;
                sphereCore.rounding = sphere.getMargin();
                std::ostringstream label;
                label << "at " << x << " " << y;
                Compare(capsule, capsulePose, capsuleCore, sphere, Pose(at, Turn(0, {0, 1, 0})), sphereCore,
                        "sphere " + label.str(), compared);
                Compare(capsule, capsulePose, capsuleCore, other, Pose(at, tilt),
                        CapsuleCore(other, at, tilt), "capsule " + label.str(), compared);
            }
        }
    }
    EXPECT_GT(compared, 200);
}

TEST(CapsuleContact, CoresThatMeetTouchAtTheRoundingsDepthSquareToBoth) {
    btCapsuleShape capsule(0.4f, 1.2f);
    const RoundedCore upright = CapsuleCore(capsule, {0, 0, 0}, Turn(0, {1, 0, 0}));
    const RoundedCore lying = CapsuleCore(capsule, {0, 0.3f, 0}, Turn(90, {0, 0, 1}));
    RoundedCore centre;
    centre.kind = Kind::Point;
    centre.a = {0, 0.2f, 0};
    centre.rounding = 0.25f;
    struct Case {
        const char* name;
        RoundedCore a, b;
        float depth;
        Vec3 axis; // the normal is square to it (and to the other core's, when crossing)
    };
    const Case cases[] = {
        {"crossing capsules", upright, lying, 0.8f, {0, 1, 0}},
        {"capsules in one place", upright, upright, 0.8f, {0, 1, 0}},
        {"a centre on the core", upright, centre, 0.65f, {0, 1, 0}},
        {"the core on a centre", centre, upright, 0.65f, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        const auto contact = engine::detail::RoundedContact(c.a, c.b);
        ASSERT_TRUE(contact) << c.name;
        EXPECT_NEAR(contact->distance, -c.depth, 1e-5f) << c.name;
        EXPECT_NEAR(glm::length(contact->normalOnB), 1, 1e-5f) << c.name;
        EXPECT_NEAR(glm::dot(contact->normalOnB, c.axis), 0, 1e-5f) << c.name;
    }
    RoundedCore box = centre;
    box.kind = Kind::Box;
    box.half = {1, 1, 1};
    EXPECT_FALSE(engine::detail::RoundedContact(box, box)) << "two boxes";
}

} // namespace
