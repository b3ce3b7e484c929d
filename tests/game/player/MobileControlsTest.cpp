#include "game/player/MobileControls.h"

#include "TouchFixture.h"

#include <cmath>

using engine::TouchPhase;
using engine::Vec2;
using game::MobileControls;
using player_test::TouchScene;

namespace {

// 864 on the fixture's 1920 pixel wide screen. A touch at exactly this x already looks.
constexpr float ZoneEdge = 0.45f * 1920; // pixels, where the look zone starts

class MobileControlsTest : public TouchScene {
protected:
    // The text in where is printed with a failure, so a caller that loops over cases can tell
    // which one broke.
    void ExpectAtRest(const char* where) const {
        EXPECT_EQ(Out().MoveInput, Vec2(0, 0)) << where;
        EXPECT_EQ(Out().LookDelta, Vec2(0, 0)) << where;
        EXPECT_FALSE(Out().JumpDown || Out().InteractDown || Out().RunHeld) << where;
    }
};

TEST(MobileControlsRules, TheJoystickHasADeadZoneAndReachesFullTravelAtItsRadius) {
    struct Case {
        float offset; // canvas units, to the right
        float length; // of the movement
        float knob;   // canvas units
    };
    // The length runs from 0 at the dead zone to 1 at the radius: an offset of 45 gives (45 - 8) /
    // (82 - 8) = 0.5. The knob is not rescaled that way. It sits at the finger's real offset, so
    // it jumps from 0 to 8 as the dead zone ends, and it stops at 82 when the finger goes on to
    // 200.
    for (const Case c : {Case{0, 0, 0}, Case{7.9f, 0, 0}, Case{8, 0, 8}, Case{45, 0.5f, 45}, Case{82, 1, 82},
                         Case{200, 1, 82}}) {
        const MobileControls::Stick stick = MobileControls::JoystickFor({c.offset, 0}, 8, 82);
        EXPECT_NEAR(glm::length(stick.move), c.length, 1e-6f) << c.offset;
        EXPECT_NEAR(stick.knob.x, c.knob, 1e-4f) << c.offset;
    }
    // The finger is 500 units out, so the length is 1 and the direction is (-300, 400) / 500 =
    // (-0.6, 0.8). Clamping each axis by itself would turn the stick to a 45 degree diagonal
    // instead.
    const MobileControls::Stick diagonal = MobileControls::JoystickFor({-300, 400}, 8, 82);
    EXPECT_NEAR(diagonal.move.x, -0.6f, 1e-5f);
    EXPECT_NEAR(diagonal.move.y, 0.8f, 1e-5f);
}

TEST(MobileControlsRules, ARadiusNoLargerThanTheDeadZoneNeverMoves) {
    // With a radius of 8 the span between dead zone and radius is 0, and an offset of 8 would
    // divide 0 by 0. The smaller radii make the span negative. The result has to be no movement
    // and a knob that is still a number.
    for (const float radius : {8.0f, 5.0f, 0.0f, -10.0f})
        for (const float offset : {0.0f, 5.0f, 8.0f, 100.0f}) {
            const MobileControls::Stick stick = MobileControls::JoystickFor({offset, 0}, 8, radius);
            EXPECT_EQ(stick.move, Vec2(0, 0)) << radius << " " << offset;
            EXPECT_FALSE(std::isnan(stick.knob.x));
        }
}

TEST_F(MobileControlsTest, OffAPhoneTheLayerSwitchesItselfOffAndPublishesNothing) {
    struct Case {
        const char* name;
        bool editor;
        std::string fields;
    };
    const Case cases[] = {{"desktop", false, ""}, {"editor without the switch", true, ""}};
    for (const Case& c : cases) {
        world.App().isEditor = c.editor;
        Load(false, c.fields);
        EXPECT_FALSE(Layer().IsEnabled()) << c.name;
        EXPECT_FALSE(Out().IsActive) << c.name;
        // This drag starts in the joystick zone and covers 100 pixels, enough for full travel if
        // the layer were running.
        Touch(1, {300, 500}, TouchPhase::Began);
        Step();
        Touch(1, {400, 500}, TouchPhase::Moved);
        Step();
        ExpectAtRest(c.name);
    }
}

TEST_F(MobileControlsTest, InTheEditorTheSwitchTurnsItOn) {
    world.App().isEditor = true;
    Load(false, R"(, "_forceInEditor": true)");
    EXPECT_TRUE(Out().IsActive);
    EXPECT_TRUE(Layer().IsEnabled());
}

TEST_F(MobileControlsTest, ALeftTouchDrivesTheFloatingJoystickFromWhereItCameDown) {
    Load();
    EXPECT_FALSE(Object("TouchLayer/JoystickBackground").IsActiveSelf()) << "hidden at rest";
    Touch(1, {300, 500}, TouchPhase::Began);
    Step();
    EXPECT_TRUE(Object("TouchLayer/JoystickBackground").IsActiveSelf());
    EXPECT_EQ(Rect("TouchLayer/JoystickBackground").GetAnchoredPosition(), Vec2(300 - 960, 500 - 540));
    EXPECT_EQ(Out().MoveInput, Vec2(0, 0));

    Touch(1, {345, 500}, TouchPhase::Moved);
    Step();
    EXPECT_NEAR(Out().MoveInput.x, 0.5f, 1e-5f);
    EXPECT_NEAR(Out().MoveInput.y, 0, 1e-6f);
    EXPECT_EQ(Rect("TouchLayer/JoystickBackground/Knob").GetAnchoredPosition(), Vec2(45, 0));
    Step(3);
    EXPECT_NEAR(Out().MoveInput.x, 0.5f, 1e-5f) << "kept while the finger stays down";

    Touch(1, {300, 900}, TouchPhase::Moved);
    Step();
    EXPECT_NEAR(glm::length(Out().MoveInput), 1, 1e-5f);
    EXPECT_NEAR(glm::length(Rect("TouchLayer/JoystickBackground/Knob").GetAnchoredPosition()), 82, 1e-3f);

    Touch(1, {300, 900}, TouchPhase::Ended);
    Step();
    EXPECT_EQ(Out().MoveInput, Vec2(0, 0));
    EXPECT_EQ(Rect("TouchLayer/JoystickBackground/Knob").GetAnchoredPosition(), Vec2(0, 0));
    EXPECT_FALSE(Object("TouchLayer/JoystickBackground").IsActiveSelf());
}

TEST_F(MobileControlsTest, AFixedJoystickStaysShownAndStillStartsWhereTheFingerCameDown) {
    Load(true, R"(, "_floatingJoystick": false)");
    EXPECT_TRUE(Object("TouchLayer/JoystickBackground").IsActiveSelf());
    const Vec2 placed = Rect("TouchLayer/JoystickBackground").GetAnchoredPosition();
    Touch(1, {200, 300}, TouchPhase::Began);
    Step();
    Touch(1, {200, 345}, TouchPhase::Moved);
    Step();
    EXPECT_NEAR(Out().MoveInput.y, 0.5f, 1e-5f);
    EXPECT_EQ(Rect("TouchLayer/JoystickBackground").GetAnchoredPosition(), placed);
}

TEST_F(MobileControlsTest, ARightTouchLooksFromTheEdgeOfTheZoneOn) {
    Load();
    Touch(2, {ZoneEdge, 500}, TouchPhase::Began);
    Step();
    EXPECT_EQ(Out().LookDelta, Vec2(0, 0)) << "nothing in the frame the finger comes down";
    EXPECT_FALSE(Object("TouchLayer/JoystickBackground").IsActiveSelf())
        << "the edge belongs to the look zone";
    Touch(2, {ZoneEdge + 10, 505}, TouchPhase::Moved);
    Step();
    EXPECT_EQ(Out().LookDelta, Vec2(10, 5));
    // The delta is the travel of one frame, not the distance from the start, so a frame without
    // movement goes back to zero.
    Step();
    EXPECT_EQ(Out().LookDelta, Vec2(0, 0)) << "a still finger does not look";
    Touch(2, {ZoneEdge + 10, 505}, TouchPhase::Ended);
    Step();
    // A new finger id takes over the look role only because finger 2 was lifted and a frame has
    // passed.
    Touch(3, {1200, 500}, TouchPhase::Began);
    Step();
    Touch(3, {1190, 500}, TouchPhase::Moved);
    Step();
    EXPECT_EQ(Out().LookDelta, Vec2(-10, 0)) << "the role is free again";
}

TEST_F(MobileControlsTest, TheLookSensitivityScalesTheDrag) {
    Load(true, R"(, "_lookSensitivity": 2.5)");
    Touch(2, {1200, 500}, TouchPhase::Began);
    Step();
    // The drag of (4, -2) pixels times 2.5 gives (10, -5).
    Touch(2, {1204, 498}, TouchPhase::Moved);
    Step();
    EXPECT_EQ(Out().LookDelta, Vec2(10, -5));
}

TEST_F(MobileControlsTest, AFingerKeepsItsRoleAndASecondOneCannotTakeIt) {
    Load();
    Touch(1, {300, 500}, TouchPhase::Began);
    Touch(2, {1200, 500}, TouchPhase::Began);
    Step();
    Touch(3, {350, 500}, TouchPhase::Began);  // joystick taken
    Touch(4, {1300, 500}, TouchPhase::Began); // look taken
    Step();
    // The fingers that own the two roles stay still here, so anything but zero would have come
    // from fingers 3 and 4.
    Touch(3, {500, 500}, TouchPhase::Moved);
    Touch(4, {1400, 500}, TouchPhase::Moved);
    Step();
    EXPECT_EQ(Out().MoveInput, Vec2(0, 0));
    EXPECT_EQ(Out().LookDelta, Vec2(0, 0));
    // The joystick finger sliding into the look zone stays the joystick.
    Touch(1, {1500, 500}, TouchPhase::Moved);
    Step();
    // Finger 1 is now 1200 pixels right of its start, which is full travel. Its long jump must not
    // show up as look either, although it ends in the look zone.
    EXPECT_NEAR(Out().MoveInput.x, 1, 1e-5f);
    EXPECT_EQ(Out().LookDelta, Vec2(0, 0));
}

TEST_F(MobileControlsTest, ATouchThatStartsOverTheUiTakesNoRoleEver) {
    Load();
    const Vec2 jump = CentreOf("TouchLayer/Jump");
    Touch(1, jump, TouchPhase::Began);
    Step();
    // The finger leaves the button and later crosses into the joystick zone, but a role is given
    // only when a touch begins, so neither move can earn one.
    Touch(1, jump + Vec2(-400, 0), TouchPhase::Moved);
    Step();
    Touch(1, {300, 500}, TouchPhase::Moved); // into the joystick zone
    Step();
    EXPECT_EQ(Out().LookDelta, Vec2(0, 0));
    EXPECT_EQ(Out().MoveInput, Vec2(0, 0));
    EXPECT_FALSE(Object("TouchLayer/JoystickBackground").IsActiveSelf());
}

TEST_F(MobileControlsTest, ATapIsPublishedForExactlyOneFrame) {
    Load();
    // Both fingers press before the same Step. The press is a flag and not a count, so nothing is
    // left over to publish in the second frame.
    Touch(1, CentreOf("TouchLayer/Jump"), TouchPhase::Began);
    Touch(2, CentreOf("TouchLayer/Jump"), TouchPhase::Began);
    Step();
    EXPECT_TRUE(Out().JumpDown);
    EXPECT_FALSE(Out().InteractDown);
    Step();
    EXPECT_FALSE(Out().JumpDown) << "two taps before one frame step are one press";
    Touch(1, CentreOf("TouchLayer/Jump"), TouchPhase::Ended);
    Touch(2, CentreOf("TouchLayer/Jump"), TouchPhase::Ended);
    Step();

    struct Case {
        const char* button;
        // A pointer to member lets one loop read a different output for each button, through
        // Out().*c.output.
        bool MobileControls::Outputs::*output;
    };
    const Case cases[] = {{"Interact", &MobileControls::Outputs::InteractDown},
                          {"Crouch", &MobileControls::Outputs::CrouchDown},
                          {"Drop", &MobileControls::Outputs::DropDown},
                          {"Flash", &MobileControls::Outputs::FlashDown}};
    for (const Case& c : cases) {
        const Vec2 at = CentreOf(std::string("TouchLayer/") + c.button);
        Touch(5, at, TouchPhase::Began);
        Step();
        EXPECT_TRUE(Out().*c.output) << c.button;
        Touch(5, at, TouchPhase::Ended);
        Step();
        EXPECT_FALSE(Out().*c.output) << c.button;
    }
}

TEST_F(MobileControlsTest, TheRunButtonIsHeldUntilTheFingerLiftsOrSlidesOff) {
    Load();
    const Vec2 run = CentreOf("TouchLayer/Run");
    Touch(1, run, TouchPhase::Began);
    // Five frames rather than one, because RunHeld is a state that lasts as long as the press,
    // unlike the one-frame taps.
    Step(5);
    EXPECT_TRUE(Out().RunHeld);
    Touch(1, run, TouchPhase::Ended);
    Step();
    EXPECT_FALSE(Out().RunHeld);

    Touch(2, run, TouchPhase::Began);
    Step();
    Touch(2, run + Vec2(0, 400), TouchPhase::Moved);
    Step();
    EXPECT_FALSE(Out().RunHeld) << "slid off";
}

TEST_F(MobileControlsTest, OutputsOutliveTheSceneUntilAnActiveLayerWritesThem) {
    Load();
    Touch(1, CentreOf("TouchLayer/Run"), TouchPhase::Began);
    Step();
    // The finger is still on the run button when the empty scene replaces the layer. The outputs
    // are static and leaving the scene does not clear them, so the last written values, IsActive
    // and RunHeld, stay true. A reader must not take them as proof that a layer exists.
    world.Scenes().RegisterSceneText("Empty", R"({"objects": []})");
    ASSERT_TRUE(world.Scenes().LoadNow("Empty"));
    Step();
    EXPECT_TRUE(Out().IsActive);
    EXPECT_TRUE(Out().RunHeld);
}

} // namespace
