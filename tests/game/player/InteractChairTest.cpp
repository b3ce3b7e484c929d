/*
 * Seats the player on a chair and stands them up again, checking that the two calls mirror each
 * other. SitDown remembers the standing pose, moves the body to the sit point, locks walking, and
 * switches the touch controls, colliders and buttons; GetUp restores all of that. Both take effect
 * at once, so most checks need no Step. The saved pose belongs to one sitting, so repeated or
 * unmatched calls must leave it and the body alone.
 */
#include "game/player/InteractChair.h"

#include "PlayerFixture.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Collider.h"

using engine::Key;
using engine::Quat;
using engine::Vec3;
using game::InteractChair;
using player_test::PlayerScene;

namespace {

class InteractChairTest : public PlayerScene {
protected:
    void SetUp() override {
        Open();
        // Stand beside the chair, turned away from it.
        Body().SetPosition({13.5f, Body().GetPosition().y, -10});
        Body().SetRotation(engine::math::Euler(0, 30, 0));
        // A few frames let the body settle on the floor before its pose is recorded; later tests
        // compare against it to within 1e-5.
        Step(4);
        standPosition = Body().GetPosition();
        standRotation = Body().GetRotation();
    }

    InteractChair& Chair() const { return *Find("DeskChair").GetComponent<InteractChair>(); }
    engine::Transform& SitPoint() const { return Find("DeskChair/SitPoint").GetTransform(); }
    bool Active(const std::string& path) const { return Find(path).IsActiveSelf(); }
    bool ColliderOn(const std::string& path) const {
        return Find(path).GetComponent<engine::Collider>()->IsEnabled();
    }
    int Plays(const std::string& source) {
        int count = 0;
        for (const engine::PlayRecord& play : world.GetSystem<engine::Audio>().Plays())
            if (play.source == source) ++count;
        return count;
    }
    // Active flags are each object's own, so the joystick is checked apart from its parent:
    // restoring just the parent would not pass. The text names the moment of a failed check.
    void ExpectStanding(const char* where) const {
        EXPECT_FALSE(Chair().IsSitting()) << where;
        EXPECT_FALSE(Player().movementLocked) << where;
        EXPECT_TRUE(Active("Player/HUD/TouchControls")) << where;
        EXPECT_TRUE(Active("Player/HUD/TouchControls/Joystick")) << where;
        EXPECT_TRUE(ColliderOn("DeskChair")) << where;
        EXPECT_TRUE(ColliderOn("Desk")) << where;
        EXPECT_TRUE(Active("DeskChair/ChairUI/SitButton")) << where;
        EXPECT_FALSE(Active("DeskChair/ChairUI/GetUpButton")) << where;
    }

    Vec3 standPosition{0, 0, 0};
    Quat standRotation{1, 0, 0, 0};
};

TEST_F(InteractChairTest, SitDownSeatsAndLocksAndGetUpPutsEverythingBack) {
    ExpectStanding("before");
    const Quat pitch = CameraRoot().GetLocalRotation();

    Chair().SitDown();
    EXPECT_TRUE(Chair().IsSitting());
    EXPECT_TRUE(Player().movementLocked);
    EXPECT_NEAR(glm::distance(Body().GetPosition(), SitPoint().GetPosition()), 0, 1e-5f);
    EXPECT_NEAR(engine::math::Angle(Body().GetRotation(), SitPoint().GetRotation()), 0, 0.01f);
    EXPECT_FALSE(Active("Player/HUD/TouchControls"));
    EXPECT_FALSE(Active("Player/HUD/TouchControls/Joystick"));
    EXPECT_FALSE(ColliderOn("DeskChair"));
    EXPECT_FALSE(ColliderOn("Desk"));
    EXPECT_FALSE(Active("DeskChair/ChairUI/SitButton"));
    EXPECT_TRUE(Active("DeskChair/ChairUI/GetUpButton"));
    EXPECT_EQ(Plays("SitSound"), 1);
    EXPECT_TRUE(Find("Player").GetComponent<engine::CharacterController>()->IsEnabled());
    EXPECT_EQ(CameraRoot().GetLocalRotation(), pitch) << "the view's pitch is not touched";

    // Seated: walking does nothing, looking still turns the body.
    const Vec3 seat = Body().GetPosition();
    const float yaw = Yaw();
    Hold(Key::W);
    Input().QueueMouseMove({100, 0});
    Step(20);
    Release(Key::W);
    // Height is left out because the lock stops walking but not gravity.
    EXPECT_NEAR(Body().GetPosition().x, seat.x, 1e-5f);
    EXPECT_NEAR(Body().GetPosition().z, seat.z, 1e-5f);
    EXPECT_GT(std::abs(Yaw() - yaw), 1.0f);

    Chair().GetUp();
    ExpectStanding("after getting up");
    EXPECT_NEAR(glm::distance(Body().GetPosition(), standPosition), 0, 1e-5f);
    // The view was turned while seated, yet the body must face the way it did before sitting down.
    EXPECT_NEAR(engine::math::Angle(Body().GetRotation(), standRotation), 0, 0.01f);
    EXPECT_EQ(Plays("GetUpSound"), 1);
}

TEST_F(InteractChairTest, SittingTwiceKeepsTheStandingPoseAndGettingUpTwiceDoesNothing) {
    Chair().SitDown();
    Step(2);
    // If this second call saved the pose again, it would store the seat, and getting up would
    // leave the player there.
    Chair().SitDown();
    EXPECT_EQ(Plays("SitSound"), 1);
    Chair().GetUp();
    EXPECT_NEAR(glm::distance(Body().GetPosition(), standPosition), 0, 1e-5f);
    const Vec3 stood = Body().GetPosition();
    Chair().GetUp();
    EXPECT_EQ(Plays("GetUpSound"), 1);
    EXPECT_EQ(Body().GetPosition(), stood);
}

TEST_F(InteractChairTest, GetUpWithoutSittingDoesNothing) {
    Chair().GetUp();
    EXPECT_EQ(Plays("GetUpSound"), 0);
    EXPECT_EQ(Body().GetPosition(), standPosition);
    ExpectStanding("after");
}

TEST_F(InteractChairTest, TheChairsButtonsAreBoundToSitAndGetUp) {
    Input().QueueClick("DeskChair/ChairUI/SitButton");
    // Clicks are handled during the frame. The buttons take turns being visible, so the second
    // click needs the first to have worked.
    Step();
    EXPECT_TRUE(Chair().IsSitting());
    Input().QueueClick("DeskChair/ChairUI/GetUpButton");
    Step();
    EXPECT_FALSE(Chair().IsSitting());
}

// The reference has to be checked before anything is switched; a late check would leave the player
// locked or half seated.
TEST_F(InteractChairTest, AMissingRequiredReferenceIsReportedAndNothingChanges) {
    Chair().sitPoint = nullptr;
    Chair().SitDown();
    EXPECT_EQ(log.CountContaining("'sitPoint'"), 1);
    EXPECT_EQ(Body().GetPosition(), standPosition);
    ExpectStanding("after a refused sit");
    EXPECT_EQ(Plays("SitSound"), 0);
}

// The end of a pan clears the lock without telling the chair. Sixteen frames at 4.5 m/s are about
// 1.1 m, well past the 0.5 checked, and the chair still counts as occupied, so GetUp goes by the
// saved pose and not by where the player has walked.
TEST_F(InteractChairTest, AnEndedCameraPanFreesTheSeatedPlayerAndGetUpStillReturnsToTheStandingPose) {
    Chair().SitDown();
    Player().movementLocked = false; // what the end of a pan does
    Hold(Key::S);
    Step(16);
    Release(Key::S);
    EXPECT_GT(glm::distance(Body().GetPosition(), SitPoint().GetPosition()), 0.5f);
    Chair().GetUp();
    EXPECT_NEAR(glm::distance(Body().GetPosition(), standPosition), 0, 1e-5f);
}

} // namespace
