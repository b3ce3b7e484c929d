#include "engine/physics/PhysicsFixture.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/scene/Project.h"
#include "engine/scene/SceneManager.h"

#include <cmath>
#include <optional>

using engine::Collider;
using engine::GameObject;
using engine::Physics;
using engine::Project;
using engine::QueryTriggers;
using engine::Vec3;
using physics_test::PhysicsWorld;

namespace {

constexpr float Near = 2e-3f; // m: Bullet's casts stop within a hair of the surface

// Adds nothing to the world; it gives the plain query tests a suite name of their own and starts
// them without a floor.
struct PhysicsQueryTest : PhysicsWorld {};

} // namespace

TEST_F(PhysicsQueryTest, RayReportsTheNearestHitWithPointNormalAndDistance) {
    // The far box is created first, so a result in creation order would not pass as the nearest.
    Box("Far", {0, 0, 10});
    Box("Near", {0, 0, 5});
    // The direction has length 2, yet the distance is still 4.5 m: it is measured in metres, not
    // in multiples of the direction vector.
    auto hit = physics.Raycast({0, 0, 0}, {0, 0, 2});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetGameObject().GetName(), "Near");
    EXPECT_NEAR(hit->distance, 4.5f, Near);
    EXPECT_NEAR(hit->point.z, 4.5f, Near);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);

    auto all = physics.RaycastAll({0, 0, 0}, {0, 0, 1});
    // RaycastAll lists its hits from near to far: 4.5, then 9.5.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->GetGameObject().GetName(), "Near");
    EXPECT_EQ(all[1].collider->GetGameObject().GetName(), "Far");
    EXPECT_NEAR(all[1].distance, 9.5f, Near);

    // Four ways to miss: a ray that ends 0.5 m short of the face, a direction of zero length, a
    // ray pointing away, and a maximum distance of 0.
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 4.0f));
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 0}));
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, -1}));
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 0.0f));
}

struct ShapeCase {
    const char* name;
    // Adds the collider under test, after the object has been placed and scaled.
    std::function<void(GameObject&)> add;
    Vec3 scale;
    float rayDistance;    // along +z from the origin; the shape sits at z = 5
    // How far the sphere's centre travels until it touches, which makes it 0.25 less than
    // rayDistance.
    float sphereDistance; // a sphere of radius 0.25 cast the same way
};

class ShapeQueries : public PhysicsWorld, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeQueries, RaySphereCastAndOverlapMeetTheShapeSurface) {
    const ShapeCase& c = GetParam();
    GameObject& object = world.CreateObject("Shape");
    object.GetTransform().SetPosition({0, 0, 5});
    object.GetTransform().SetLocalScale(c.scale);
    c.add(object);

    auto ray = physics.Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(ray);
    EXPECT_NEAR(ray->distance, c.rayDistance, Near);
    auto sphere = physics.SphereCast({0, 0, 0}, 0.25f, {0, 0, 1});
    ASSERT_TRUE(sphere);
    EXPECT_NEAR(sphere->distance, c.sphereDistance, 5e-3f);
    // The sphere's centre lies 0.2 m in front of the surface, so it reaches 0.05 m into the shape;
    // on the next line it lies 0.3 m away and falls 0.05 m short. The pair pins the surface from
    // both sides.
    EXPECT_EQ(physics.OverlapSphere({0, 0, c.rayDistance - 0.2f}, 0.25f).size(), 1u);
    EXPECT_TRUE(physics.OverlapSphere({0, 0, c.rayDistance - 0.3f}, 0.25f).empty());
}

// Each distance is 5 minus the shape's reach toward the origin. A sphere takes the largest scale
// factor: 0.5 * 3 = 1.5 gives 3.5, although z itself is not scaled. A capsule along z reaches half
// its height, 1 m, and so gives 4.0; an upright one reaches only its radius and gives 4.5.
INSTANTIATE_TEST_SUITE_P(
    EachShape, ShapeQueries,
    ::testing::Values(
        ShapeCase{
            "Box", [](GameObject& o) { o.AddComponent<engine::BoxCollider>(); }, {1, 1, 1}, 4.5f, 4.25f},
        ShapeCase{"ScaledBox",
                  [](GameObject& o) { o.AddComponent<engine::BoxCollider>(); },
                  {2, 2, 2},
                  4.0f,
                  3.75f},
        ShapeCase{"OffCentreBox",
                  [](GameObject& o) {
                      // The offset moves the box to z = 4, with its face at 3.5.
                      o.AddComponent<engine::BoxCollider>().center = {0, 0, -1};
                  },
                  {1, 1, 1},
                  3.5f,
                  3.25f},
        ShapeCase{"Sphere",
                  [](GameObject& o) { o.AddComponent<engine::SphereCollider>(); },
                  {1, 1, 1},
                  4.5f,
                  4.25f},
        ShapeCase{"SphereScaledByLargestAxis",
                  [](GameObject& o) { o.AddComponent<engine::SphereCollider>(); },
                  {1, 3, 1},
                  3.5f,
                  3.25f},
        ShapeCase{"UprightCapsule",
                  [](GameObject& o) { o.AddComponent<engine::CapsuleCollider>(); },
                  {1, 1, 1},
                  4.5f,
                  4.25f},
        ShapeCase{"CapsuleAlongTheRay",
                  [](GameObject& o) { o.AddComponent<engine::CapsuleCollider>().direction = 2; },
                  {1, 1, 1},
                  4.0f,
                  3.75f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsQueryTest, RotatedBoxFollowsItsObject) {
    GameObject& wall = Box("Wall", {0, 0, 5}, {4, 1, 1});
    wall.GetTransform().SetEulerAngles({0, 90, 0}); // its long side now runs along z
    auto hit = physics.Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    // Half of the 4 m side now points at the origin: 5 - 2 = 3. Without the rotation it would be
    // 4.5.
    EXPECT_NEAR(hit->distance, 3.0f, Near);
}

struct MaskCase {
    const char* name;
    int nearLayer;
    std::optional<int> mask; // none: the default ray layers
    // Null when the ray should hit nothing.
    const char* expected;
};

class RayMasks : public PhysicsWorld, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(RayMasks, OnlyLayersInTheMaskAreHit) {
    const MaskCase& c = GetParam();
    Box("Near", {0, 0, 5}).SetLayer(c.nearLayer);
    Box("Far", {0, 0, 10});
    // The mask follows the distance in the argument list, so an explicit mask needs an explicit
    // distance too. The call without either one checks the defaults themselves.
    auto hit = c.mask ? physics.Raycast({0, 0, 0}, {0, 0, 1}, INFINITY, *c.mask)
                      : physics.Raycast({0, 0, 0}, {0, 0, 1});
    // Leaves early, because a null name cannot be compared with the hit object's name below.
    if (!c.expected) {
        EXPECT_FALSE(hit);
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetGameObject().GetName(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Layers, RayMasks,
                         ::testing::Values(MaskCase{"DefaultLayersHitDefault", 0, std::nullopt, "Near"},
                                           MaskCase{"DefaultLayersSkipRayPass", Project::RayPassLayer,
                                                    std::nullopt, "Far"},
                                           MaskCase{"EveryLayerIncludesRayPass", Project::RayPassLayer,
                                                    Physics::AllLayers, "Near"},
                                           MaskCase{"EnemyMaskHitsOnlyEnemy", 7, 1 << 7, "Near"},
                                           MaskCase{"DefaultMaskSkipsEnemy", 7, 1 << 0, "Far"},
                                           MaskCase{"EmptyMaskHitsNothing", 0, 0, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsQueryTest, MaskFromLayerNamesSelectsThatLayer) {
    const int enemy = world.GetProject().NameToLayer("Enemy");
    // A negative index means there is no such layer, and the rest of the test would then be
    // meaningless.
    ASSERT_GE(enemy, 0);
    Box("Door", {0, 0, 5});
    Box("Enemy", {0, 0, 8}).SetLayer(enemy);
    // The door is nearer, at z = 5, but its layer is not in the mask, so the ray goes on to z = 8.
    auto hit = physics.Raycast({0, 0, 0}, {0, 0, 1}, 100, world.GetProject().GetMask({"Enemy"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetGameObject().GetName(), "Enemy");
}

TEST_F(PhysicsQueryTest, HitReportsTheBodysObjectWhenThereIsABodyElseTheCollidersOwn) {
    GameObject& enemy = world.CreateObject("Enemy");
    auto& body = enemy.AddComponent<engine::Rigidbody>();
    GameObject& part = Box("Arm", {0, 0, 5});
    part.GetTransform().SetParent(&enemy.GetTransform());
    // Placed 3 m to the side, where the first ray does not meet it.
    Box("Crate", {3, 0, 5});

    auto bodyHit = physics.Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(bodyHit);
    // The collider is still the part that was struck; body, object and transform belong to the
    // parent that carries the Rigidbody.
    EXPECT_EQ(&bodyHit->collider->GetGameObject(), &part);
    EXPECT_EQ(bodyHit->body, &body);
    EXPECT_EQ(bodyHit->object, &enemy);
    EXPECT_EQ(bodyHit->transform, &enemy.GetTransform());

    auto plainHit = physics.Raycast({3, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(plainHit);
    EXPECT_EQ(plainHit->body, nullptr);
    EXPECT_EQ(plainHit->object->GetName(), "Crate");
}

TEST_F(PhysicsQueryTest, ColliderContainingTheOriginIsNotReported) {
    GameObject& self = world.CreateObject("Ambusher");
    self.AddComponent<engine::CapsuleCollider>();
    Box("Wall", {0, 0, 5});
    // The default capsule reaches from y = -1 to 1, so the ray starts inside it and must leave it
    // without a hit.
    auto hit = physics.Raycast({0, 0.5f, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetGameObject().GetName(), "Wall");
    EXPECT_EQ(physics.RaycastAll({0, 0.5f, 0}, {0, 0, 1}).size(), 1u);
    // From outside the same capsule is hit.
    auto outside = physics.Raycast({0, 0, -3}, {0, 0, 1});
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->collider->GetGameObject().GetName(), "Ambusher");
}

// Being exactly on a surface does not count as being inside: the floor is reported at distance 0,
// so a short ray down from a point resting on the floor still finds it.
TEST_F(PhysicsQueryTest, RayStartingOnASurfaceStillHitsIt) {
    Floor();
    auto hit = physics.Raycast({0, 0, 0}, {0, -1, 0}, 0.1f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 0.0f, Near);
}

struct TriggerCase {
    const char* name;
    bool projectSetting;
    // UseGlobal defers to projectSetting; Ignore and Collide override it in either state.
    QueryTriggers argument;
    bool hitsTrigger;
};

class QueryTriggerSetting : public PhysicsWorld, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(QueryTriggerSetting, TriggersAreHitPerTheArgumentOrTheProjectSetting) {
    const TriggerCase& c = GetParam();
    world.GetProject().queriesHitTriggers = c.projectSetting;
    // The trigger stands in front of the wall, so the name of the first hit tells whether triggers
    // were seen.
    Box("Zone", {0, 0, 5}, {1, 1, 1}, true);
    Box("Wall", {0, 0, 10});
    const char* expected = c.hitsTrigger ? "Zone" : "Wall";
    auto ray = physics.Raycast({0, 0, 0}, {0, 0, 1}, INFINITY, Project::DefaultRaycastLayers, c.argument);
    ASSERT_TRUE(ray);
    EXPECT_EQ(ray->collider->GetGameObject().GetName(), expected);
    auto sphere =
        physics.SphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, INFINITY, Project::DefaultRaycastLayers, c.argument);
    ASSERT_TRUE(sphere);
    EXPECT_EQ(sphere->collider->GetGameObject().GetName(), expected);
    // The small sphere lies wholly within the zone and far from the wall, so the answer depends on
    // the trigger alone.
    EXPECT_EQ(physics.CheckSphere({0, 0, 5}, 0.1f, Physics::AllLayers, c.argument), c.hitsTrigger);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, QueryTriggerSetting,
    ::testing::Values(TriggerCase{"GlobalOn", true, QueryTriggers::UseGlobal, true},
                      TriggerCase{"GlobalOff", false, QueryTriggers::UseGlobal, false},
                      TriggerCase{"IgnoreBeatsGlobalOn", true, QueryTriggers::Ignore, false},
                      TriggerCase{"CollideBeatsGlobalOff", false, QueryTriggers::Collide, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsQueryTest, SphereCastFromInsideThePlayersCapsuleIgnoresIt) {
    Floor();
    engine::CharacterController& player = Player();
    // The controller is the player's only collider, so the casts below really do start inside it.
    ASSERT_EQ(player.GetGameObject().GetComponent<Collider>(), &player);
    Box("Wall", {0, 1, 4});
    // A ground probe from the capsule's centre: passes through the capsule, finds the floor.
    auto ground = physics.SphereCast({0, 1.08f, 0}, 0.4f, {0, -1, 0}, 2.0f);
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->collider->GetGameObject().GetName(), "Floor");
    // The centre starts at y = 1.08 and stops one radius above the floor: 1.08 - 0.4 = 0.68.
    EXPECT_NEAR(ground->distance, 0.68f, 5e-3f);
    auto ahead = physics.SphereCast({0, 1.5f, 0}, 0.3f, {0, 0, 1}, 10.0f);
    ASSERT_TRUE(ahead);
    EXPECT_EQ(ahead->collider->GetGameObject().GetName(), "Wall");
    // The wall's face is at z = 3.5, less the radius of 0.3.
    EXPECT_NEAR(ahead->distance, 3.2f, 5e-3f);
    // A sphere that already overlaps the wall at its start does not report it.
    EXPECT_FALSE(physics.SphereCast({0, 1, 3.6f}, 0.2f, {0, 0, 1}, 10.0f));
}

TEST_F(PhysicsQueryTest, OverlapSphereTestsTheRealShapeAndSkipsSwitchedOffColliders) {
    GameObject& panel = Box("Panel", {0, 0, 0}, {4, 2, 0.2f});
    GameObject& other = Sphere("Ball", {0, 0, 3});
    auto names = [&](Vec3 c, float r, int mask = Physics::AllLayers) {
        std::vector<std::string> out;
        for (Collider* hit : physics.OverlapSphere(c, r, mask))
            out.push_back(hit->GetGameObject().GetName());
        // Sorted by name, so the comparisons do not depend on the order in which the query finds
        // the colliders.
        std::sort(out.begin(), out.end());
        return out;
    };
    // Near the end of the panel, far from its pivot.
    EXPECT_EQ(names({1.8f, 0, 0.9f}, 1.0f), std::vector<std::string>{"Panel"});
    // The panel's face is at z = 0.1, so the gap is 1.1 m and the radius of 1 is too short; from z
    // = 0.9 above, the gap was 0.8 m. The pivot is about 2 m away in both cases, so a test of
    // pivots would miss both.
    EXPECT_TRUE(names({1.8f, 0, 1.2f}, 1.0f).empty());
    // The sphere reaches from z = 0 to 3: past the panel's face at 0.1 and the ball's near side at
    // 2.5.
    EXPECT_EQ(names({0, 0, 1.5f}, 1.5f), (std::vector<std::string>{"Ball", "Panel"}));
    panel.SetLayer(7);
    EXPECT_EQ(names({0, 0, 1.5f}, 1.5f, 1 << 7), std::vector<std::string>{"Panel"});
    // Two ways to be off are covered: a disabled collider and an inactive object.
    panel.GetComponent<engine::BoxCollider>()->SetEnabled(false);
    other.SetActive(false);
    EXPECT_TRUE(names({0, 0, 1.5f}, 1.5f).empty());
    EXPECT_FALSE(physics.CheckSphere({0, 0, 1.5f}, 1.5f));
}

TEST_F(PhysicsQueryTest, OverlapSphereIntoAReusedBufferGivesTheReturnedListInItsOrder) {
    for (int i = 0; i < 6; ++i)
        Sphere("Ball" + std::to_string(i), {static_cast<float>(i), 0, 0}, 0.4f);
    Box("Trigger", {2.5f, 0, 0}, {1, 1, 1}, true);
    const struct {
        Vec3 center;
        float radius;
        QueryTriggers triggers;
    } queries[] = {
        {{2.5f, 0, 0}, 3.0f, QueryTriggers::Collide}, // every collider
        {{2.5f, 0, 0}, 1.0f, QueryTriggers::Ignore},  // fewer than before: the rest must go
        {{0, 0, 9}, 0.5f, QueryTriggers::Collide},    // none
        {{NAN, 0, 0}, 1.0f, QueryTriggers::Collide},  // bad input: none
        {{4, 0, 0}, 1.2f, QueryTriggers::Collide},
    };
    engine::LogCapture log;
    // Null entries of an earlier use must be gone afterwards; the buffer is replaced, not appended
    // to.
    std::vector<Collider*> reused{nullptr, nullptr}; // stale entries from an earlier use
    for (const auto& q : queries) {
        // Names the radius of the query that failed, since all of them share the same check.
        SCOPED_TRACE(q.radius);
        physics.OverlapSphereInto(reused, q.center, q.radius, Physics::AllLayers, q.triggers);
        // Compares the pointers in sequence, so a different order fails as well as a different
        // set.
        EXPECT_EQ(reused, physics.OverlapSphere(q.center, q.radius, Physics::AllLayers, q.triggers));
    }
    // Anchors the comparison above, which would also hold if both calls found nothing: six balls
    // and one trigger make seven.
    EXPECT_EQ(physics.OverlapSphere({2.5f, 0, 0}, 3.0f, Physics::AllLayers, QueryTriggers::Collide).size(),
              7u);
}

TEST_F(PhysicsQueryTest, QueriesSeeTheSceneAsItIsAtTheCall) {
    GameObject& box = Box("Box", {0, 0, 5});
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}));
    box.GetTransform().SetPosition({0, 0, 8});
    auto moved = physics.Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(moved);
    // 8 - 0.5: the new position counts at once, without a step in between.
    EXPECT_NEAR(moved->distance, 7.5f, Near);
    box.GetComponent<engine::BoxCollider>()->size = {1, 1, 3};
    auto resized = physics.Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(resized);
    // The size is a plain field, and writing to it is noticed as well: 8 - 1.5 = 6.5.
    EXPECT_NEAR(resized->distance, 6.5f, Near);
    box.GetComponent<engine::BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}));
    box.GetComponent<engine::BoxCollider>()->SetEnabled(true);
    EXPECT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}));
    // The object leaves the queries as soon as Destroy is called, before the end of the frame, and
    // must not come back when the frame completes.
    world.Destroy(box);
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}));
    world.Step(0.02f);
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}));
}

// Scene data, template copies and by-name access write a Transform's fields without its setters; the
// next query must still see the new pose, on the collider's own transform and on a parent's.
TEST_F(PhysicsQueryTest, APoseWrittenThroughTheFieldTableMovesTheCollider) {
    const engine::TypeInfo& type = engine::TypeOf<engine::Transform>();
    const struct {
        const char* name;
        bool onParent;
        float distance; // m, to the moved box
        void (*write)(engine::Transform&, const engine::TypeInfo&);
    } writes[] = {
        {"by name", false, 7.5f,
         [](engine::Transform& t, const engine::TypeInfo& type) {
             *engine::FindField<Vec3>(t, type, "localPosition") = {0, 0, 8};
         }},
        {"read from data", false, 7.5f,
         [](engine::Transform& t, const engine::TypeInfo& type) {
             engine::ReadContext context;
             type.FindField("localPosition")->read(&t, engine::Json::array({0, 0, 8}), context);
         }},
        {"scale by name on the parent", true, 8 - 0.8f,
         [](engine::Transform& t, const engine::TypeInfo& type) {
             *engine::FindField<Vec3>(t, type, "localScale") = {1, 1, 1.6f};
         }},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.name);
        GameObject& root = world.CreateObject("Root");
        GameObject& box = Box("Box", {0, 0, 5});
        box.GetTransform().SetParent(&root.GetTransform());
        auto before = physics.Raycast({0, 0, 0}, {0, 0, 1});
        ASSERT_TRUE(before);
        EXPECT_NEAR(before->distance, 4.5f, Near);
        w.write(w.onParent ? root.GetTransform() : box.GetTransform(), type);
        auto after = physics.Raycast({0, 0, 0}, {0, 0, 1});
        ASSERT_TRUE(after);
        EXPECT_NEAR(after->distance, w.distance, Near);
        world.DestroyImmediate(root);
    }
}

TEST_F(PhysicsQueryTest, RaycastAllGivesEveryColliderNearestFirstAndFillsAReusedBufferTheSame) {
    Box("Far", {0, 0, 9});
    Box("Near", {0, 0, 3});
    Box("Middle", {0, 0, 6});
    Box("Aside", {4, 0, 6});
    const struct {
        Vec3 origin;
        Vec3 direction;
        float length;
        std::vector<std::string> names;
    } rays[] = {
        {{0, 0, 0}, {0, 0, 1}, INFINITY, {"Near", "Middle", "Far"}},
        {{0, 0, 0}, {0, 0, 2}, 6, {"Near", "Middle"}}, // a direction of any length
        {{0, 0, 0}, {0, 0, -1}, INFINITY, {}},         // fewer than before: the rest must go
        {{NAN, 0, 0}, {0, 0, 1}, INFINITY, {}},        // not a ray
    };
    engine::LogCapture log;
    std::vector<engine::RaycastHit> reused(3); // stale entries from an earlier use
    for (const auto& r : rays) {
        SCOPED_TRACE(r.names.size());
        const std::vector<engine::RaycastHit> all = physics.RaycastAll(r.origin, r.direction, r.length);
        std::vector<std::string> names;
        for (const engine::RaycastHit& hit : all)
            names.push_back(hit.collider->GetGameObject().GetName());
        EXPECT_EQ(names, r.names);
        physics.RaycastAllInto(reused, r.origin, r.direction, r.length);
        ASSERT_EQ(reused.size(), all.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(reused[i].collider, all[i].collider);
            EXPECT_EQ(reused[i].point, all[i].point);
            EXPECT_EQ(reused[i].distance, all[i].distance);
        }
    }
}

TEST_F(PhysicsQueryTest, ParentMovesChildColliders) {
    GameObject& root = world.CreateObject("Root");
    GameObject& child = Box("Child", {0, 0, 5});
    child.GetTransform().SetParent(&root.GetTransform());
    // Only the parent moves, but the child's collider goes along to z = 7, with its face at 6.5.
    root.GetTransform().SetPosition({0, 0, 2});
    auto hit = physics.Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 6.5f, Near);
    root.GetTransform().SetLocalScale({1, 1, 2});
    hit = physics.Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    // The parent's scale doubles both the child's offset, 5 to 10, and its half depth, 0.5 to 1;
    // the parent itself stays at z = 2.
    EXPECT_NEAR(hit->distance, 2 + 10 - 1, Near);
}

// A query re-reads only the colliders a transform change reached: every link of a collider's chain must
// tell it, the chain it has now (after a reparent) and not the one it had, at any depth, and a collider
// switched off or destroyed while marked must not be missed or read.
TEST_F(PhysicsQueryTest, EveryChangeUpAColliderChainMovesItAndNoOtherDoes) {
    struct Tree {
        engine::Transform& top; // grandparent
        engine::Transform& middle;
        engine::Transform& other; // a second root
        GameObject& box;          // under middle, 5 m ahead
    };
    const struct {
        const char* name;
        float distance; // m, to the box's near face after the change; < 0: nothing hit
        void (*change)(Tree&);
    } cases[] = {
        {"grandparent moved", 6.5f,
         [](Tree& t) {
             t.top.SetPosition({0, 0, 2});
         }},
        {"grandparent scaled", 2 * 5 - 1,
         [](Tree& t) {
             t.top.SetLocalScale({1, 1, 2});
         }},
        {"moved under a new parent, which then moves", 7.5f,
         [](Tree& t) {
             t.box.GetTransform().SetParent(&t.other);
             t.other.SetPosition({0, 0, 3});
         }},
        {"the old parent moves after the box left it", 4.5f,
         [](Tree& t) {
             t.box.GetTransform().SetParent(&t.other);
             t.top.SetPosition({0, 0, 3});
         }},
        {"the middle link moved under the other root, which then moves", 6.5f,
         [](Tree& t) {
             t.middle.SetParent(&t.other);
             t.other.SetPosition({0, 0, 2});
         }},
        {"moved while switched off, then on", 8.5f,
         [](Tree& t) {
             t.box.SetActive(false);
             t.top.SetPosition({0, 0, 4});
             t.box.SetActive(true);
         }},
        {"moved, then destroyed before any query", -1,
         [](Tree& t) {
             t.top.SetPosition({0, 0, 1});
             t.box.GetWorld().Destroy(t.box);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& top = world.CreateObject("Top");
        GameObject& middle = world.CreateObject("Middle");
        GameObject& other = world.CreateObject("Other");
        middle.GetTransform().SetParent(&top.GetTransform());
        GameObject& box = Box("Box", {0, 0, 5});
        box.GetTransform().SetParent(&middle.GetTransform());
        ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}));
        Tree tree{top.GetTransform(), middle.GetTransform(), other.GetTransform(), box};
        c.change(tree);
        const auto hit = physics.Raycast({0, 0, 0}, {0, 0, 1});
        if (c.distance < 0) {
            EXPECT_FALSE(hit);
        } else {
            ASSERT_TRUE(hit);
            EXPECT_NEAR(hit->distance, c.distance, Near);
        }
        world.DestroyImmediate(top);
        world.DestroyImmediate(other);
        world.Step(0.02f);
    }
}

// Shape fields are written directly, read from data and copied with a template; each way reaches the
// next query.
TEST_F(PhysicsQueryTest, EveryWayOfWritingAShapeFieldReachesTheNextQuery) {
    const struct {
        const char* name;
        float distance; // m, to the collider's surface along +z after the write
        void (*write)(GameObject&);
    } cases[] = {
        {"box size", 4,
         [](GameObject& o) {
             o.GetComponent<engine::BoxCollider>()->size = {1, 1, 2};
         }},
        {"centre", 5.5f,
         [](GameObject& o) {
             o.GetComponent<engine::BoxCollider>()->center = {0, 0, 1};
         }},
        {"sphere radius", 4,
         [](GameObject& o) {
             o.AddComponent<engine::SphereCollider>(); // radius 0.5: 4.5
             o.GetComponent<engine::SphereCollider>()->radius = 1;
         }},
        {"capsule height along z", 3.5f,
         [](GameObject& o) {
             auto& capsule = o.AddComponent<engine::CapsuleCollider>();
             capsule.direction = 2;
             capsule.height = 3;
         }},
        {"size read from data", 3.5f,
         [](GameObject& o) {
             auto& box = *o.GetComponent<engine::BoxCollider>();
             engine::ReadContext context;
             engine::TypeOf<engine::BoxCollider>().FindField("size")->read(
                 &box, engine::Json::array({1, 1, 3}), context);
         }},
        {"size handed out by name", 4,
         [](GameObject& o) {
             auto& box = *o.GetComponent<engine::BoxCollider>();
             *engine::FindField<engine::ShapeField<Vec3>>(box, box.GetType(), "size") = Vec3{1, 1, 2};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& box = Box("Box", {0, 0, 5});
        ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}));
        c.write(box);
        const auto hit = physics.Raycast({0, 0, 0}, {0, 0, 1});
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->distance, c.distance, Near);
        world.DestroyImmediate(box);
    }
}

// The box lies where sound input would find it, so an empty result comes from refusing the NaN or
// the negative radius.
TEST_F(PhysicsQueryTest, BadQueryInputFindsNothingAndSaysSo) {
    Box("Box", {0, 0, 5});
    engine::LogCapture log;
    EXPECT_FALSE(physics.Raycast({NAN, 0, 0}, {0, 0, 1}));
    EXPECT_FALSE(physics.SphereCast({0, 0, 0}, -1, {0, 0, 1}));
    EXPECT_TRUE(physics.OverlapSphere({0, 0, 5}, NAN).empty());
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 2);
}

TEST_F(PhysicsQueryTest, SceneFilesNameTheColliderTypesAndTheirFields) {
    world.Scenes().RegisterSceneText("Shapes", R"({"objects": [
        {"name": "Zone", "components": [{"component": "BoxCollider", "isTrigger": true, "center": [0, 1, 0],
                                          "size": [2, 2, 2]}]},
        {"name": "Ball", "components": [{"component": "SphereCollider", "radius": 0.25}]},
        {"name": "Pill", "components": [{"component": "CapsuleCollider", "radius": 0.3, "height": 1.5,
                                          "direction": 2}]},
        {"name": "Body", "components": [{"component": "Rigidbody", "isKinematic": true, "useGravity": false}]},
        {"name": "Player", "components": [{"component": "CharacterController", "radius": 0.4, "height": 1.8,
                                            "center": [0, 0.9, 0], "stepOffset": 0.25, "slopeLimit": 50,
                                            "skinWidth": 0.05, "minMoveDistance": 0.001}]}]})");
    ASSERT_TRUE(world.Scenes().LoadNow("Shapes"));
    auto* zone = world.Find("Zone")->GetComponent<engine::BoxCollider>();
    ASSERT_TRUE(zone);
    EXPECT_TRUE(zone->isTrigger);
    EXPECT_EQ(zone->center, Vec3(0, 1, 0));
    EXPECT_EQ(zone->size, Vec3(2, 2, 2));
    // Compared exactly: the number read from the text must give the same float as the literal.
    EXPECT_EQ(world.Find("Ball")->GetComponent<engine::SphereCollider>()->radius, 0.25f);
    EXPECT_EQ(world.Find("Pill")->GetComponent<engine::CapsuleCollider>()->direction, 2);
    ASSERT_TRUE(world.Find("Body")->GetComponent<engine::Rigidbody>());
    auto* mover = world.Find("Player")->GetComponent<engine::CharacterController>();
    ASSERT_TRUE(mover);
    EXPECT_EQ(mover->center, Vec3(0, 0.9f, 0));
    EXPECT_EQ(mover->stepOffset, 0.25f);
    EXPECT_EQ(mover->slopeLimit, 50.0f);
    EXPECT_EQ(mover->skinWidth, 0.05f);
    EXPECT_EQ(mover->minMoveDistance, 0.001f);
    // Asking for the base type finds the controller too, so it serves as the player's collider
    // when it comes from a scene as well.
    EXPECT_EQ(world.Find("Player")->GetComponent<Collider>(), mover);
}

TEST_F(PhysicsQueryTest, BoundsFollowTheShapeAndItsObject) {
    GameObject& box = Box("Box", {1, 2, 3}, {2, 4, 6});
    box.GetTransform().SetEulerAngles({0, 90, 0}); // x and z swap
    // The bounds lie along the world axes, so the quarter turn gives 6 x 4 x 2 from a box of 2 x 4
    // x 6.
    const engine::Bounds b = box.GetComponent<Collider>()->GetBounds();
    EXPECT_NEAR(b.Size().x, 6, 1e-4f);
    EXPECT_NEAR(b.Size().y, 4, 1e-4f);
    EXPECT_NEAR(b.Size().z, 2, 1e-4f);
    EXPECT_TRUE(b.Contains({1, 2, 3}));
    // The box is centred at y = 2 and 4 m high, so it ends at y = 4.
    EXPECT_FALSE(b.Contains({1, 4.5f, 3}));
}

TEST_F(PhysicsQueryTest, CapsuleDirectionOutOfRangeIsClampedWithOneWarning) {
    engine::LogCapture log;
    GameObject& pill = world.CreateObject("Pill");
    pill.GetTransform().SetPosition({0, 0, 5});
    pill.AddComponent<engine::CapsuleCollider>().direction = 7;
    auto hit = physics.Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    // 5 minus half the height of 1 m. An upright capsule would have given 4.5, so the distance
    // shows which axis was used.
    EXPECT_NEAR(hit->distance, 4.0f, Near); // along z, the last axis
    // A second query over the same bad value must not repeat the warning.
    physics.Raycast({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(log.Count("CapsuleCollider on 'Pill': direction 7 is not 0, 1 or 2; using 2"), 1);
}
