#include "engine/render/Camera.h"
#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

struct CameraTest : ::testing::Test {
    Runtime world;

    // The default tag makes the new camera a candidate for Main; pass another tag to get one that
    // must be ignored. The world owns the camera, so the reference is good only while its object
    // lives.
    Camera& MakeCamera(const std::string& name, const std::string& tag = Camera::MainCameraTag) {
        GameObject& object = world.CreateObject(name);
        object.SetTag(tag);
        return object.AddComponent<Camera>();
    }
};

float AngleBetween(Vec3 a, Vec3 b) {
    return math::Angle(a, b);
}

} // namespace

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveObjectTaggedMain) {
    EXPECT_EQ(Camera::Main(world), nullptr);
    MakeCamera("Untagged", "Untagged");
    // The disabled and inactive cameras are made before First, so either would win if Main looked
    // at the tag and order alone.
    Camera& disabled = MakeCamera("Disabled");
    disabled.SetEnabled(false);
    Camera& inactive = MakeCamera("Inactive");
    inactive.GetGameObject().SetActive(false);
    Camera& first = MakeCamera("First");
    MakeCamera("Second");
    EXPECT_EQ(Camera::Main(world), &first);
    // Switching the older camera back on makes it the answer again: the order is that of creation,
    // not of enabling, and the earlier result is not kept.
    disabled.SetEnabled(true);
    EXPECT_EQ(Camera::Main(world), &disabled);
}

TEST_F(CameraTest, SceneDataMarksTheMainCameraByTag) {
    // "Security" comes first and has a camera but no tag, so picking by file order would give the
    // wrong one. The tagged camera sits on a child object, so the search must reach below the
    // roots.
    world.Scenes().RegisterSceneText("View", R"({"objects": [
        {"name": "Security", "components": [{"component": "Camera"}]},
        {"name": "Player", "children": [{"name": "Eye", "tag": "MainCamera",
            "components": [{"component": "Camera", "fieldOfView": 75, "nearClipPlane": 0.1, "farClipPlane": 50}]}]}]})");
    ASSERT_TRUE(world.Scenes().LoadNow("View"));
    Camera* main = Camera::Main(world);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetGameObject().GetName(), "Eye");
    EXPECT_FLOAT_EQ(main->fieldOfView, 75);
    EXPECT_FLOAT_EQ(main->nearClipPlane, 0.1f);
    EXPECT_FLOAT_EQ(main->farClipPlane, 50);
}

TEST_F(CameraTest, CentreRayLeavesTheNearPlaneAlongForward) {
    Camera& camera = MakeCamera("Eye");
    camera.GetTransform().SetPosition({1, 2, 3});
    camera.GetTransform().SetRotation(math::Euler(20, 90, 0));
    // Half of 1920 by 1080, the middle of the screen.
    const Ray ray = camera.ScreenPointToRay({960, 540});
    const Vec3 forward = camera.GetTransform().Forward();
    EXPECT_LT(AngleBetween(ray.direction, forward), 0.01f);
    EXPECT_NEAR(math::Magnitude(ray.direction), 1, 1e-5f);
    // The ray starts on the near plane, here 0.3 in front of the camera, and not at the camera
    // itself.
    EXPECT_LT(math::Distance(ray.origin, Vec3(1, 2, 3) + forward * 0.3f), 1e-4f);
}

TEST_F(CameraTest, FieldOfViewSetsTheAngleOfTheEdgeRays) {
    struct Case {
        float fieldOfView;
        Vec2 pixel;
        float degreesFromForward;
    };
    const float aspect = 1920.0f / 1080.0f;
    // The field of view is vertical, so the sideways half angle grows with the aspect. For 60
    // degrees: tan 30 = 0.577, times 1.778 gives 1.026, whose arctangent is about 45.75 degrees.
    auto horizontal = [&](float fov) {
        return glm::degrees(std::atan(std::tan(glm::radians(fov / 2)) * aspect));
    };
    const Case cases[] = {
        {60, {960, 1080}, 30},             // top edge: half the vertical field of view
        {90, {960, 0}, 45},                // bottom edge
        {60, {1920, 540}, horizontal(60)}, // right edge: widened by the aspect
        {40, {0, 540}, horizontal(40)},
    };
    Camera& camera = MakeCamera("Eye");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "fov " << c.fieldOfView << " pixel " << c.pixel.x << "," << c.pixel.y);
        camera.fieldOfView = c.fieldOfView;
        const Ray ray = camera.ScreenPointToRay(c.pixel);
        // This camera is never turned, so its forward direction is plain +z.
        EXPECT_NEAR(AngleBetween(ray.direction, {0, 0, 1}), c.degreesFromForward, 0.01f);
    }
    camera.fieldOfView = 60;
    EXPECT_GT(camera.ScreenPointToRay({960, 1080}).direction.y, 0); // y grows upward
    EXPECT_GT(camera.ScreenPointToRay({1920, 540}).direction.x, 0); // x grows to the right
}

TEST_F(CameraTest, WorldToScreenPointUndoesScreenPointToRay) {
    // A 4:3 screen of another size shows that both conversions take the size from the application
    // and do not assume 16:9.
    world.App().screenWidth = 800;
    world.App().screenHeight = 600;
    Camera& camera = MakeCamera("Eye");
    camera.GetTransform().SetPosition({-4, 1, 2});
    camera.GetTransform().SetRotation(math::Euler(-10, 35, 0));
    for (Vec2 pixel : {Vec2(400, 300), Vec2(10, 590), Vec2(777, 42)}) {
        const Ray ray = camera.ScreenPointToRay(pixel);
        // The distance 12 is arbitrary: every point along one ray lands on the same pixel.
        const Vec3 screen = camera.WorldToScreenPoint(ray.origin + ray.direction * 12.0f);
        EXPECT_NEAR(screen.x, pixel.x, 0.01f);
        EXPECT_NEAR(screen.y, pixel.y, 0.01f);
        EXPECT_GT(screen.z, 0);
    }
    // The camera stands at z = 2 and faces mostly towards +z, so a point 7 units lower in z is
    // behind it. The sign of z is how a caller can tell, since x and y alone don't.
    EXPECT_LT(camera.WorldToScreenPoint({-4, 1, -5}).z, 0); // behind the camera
}
