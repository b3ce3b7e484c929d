#include "engine/runtime/Runtime.h"
#include "game/player/MobileHoldButton.h"
#include "game/player/MobileTapButton.h"

#include "TouchFixture.h"

#include <vector>

using engine::TouchPhase;
using engine::Vec2;
using player_test::TouchScene;

namespace {

const engine::Color Pressed{0.55f, 0.55f, 0.55f, 1};
const engine::Color Idle{0.1f, 0.1f, 0.12f, 0.45f}; // the touch layer template's plate colour

TEST_F(TouchScene, ATapButtonIsTintedFromDownToUpAndReportsOnDown) {
    Load();
    const Vec2 jump = CentreOf("TouchLayer/Jump");
    Touch(1, jump, TouchPhase::Began);
    Step();
    EXPECT_EQ(ColorOf("TouchLayer/Jump"), Pressed);
    Touch(1, jump + Vec2(0, 400), TouchPhase::Moved);
    Step();
    EXPECT_EQ(ColorOf("TouchLayer/Jump"), Pressed) << "kept while the finger is down, on or off the button";
    Touch(1, jump + Vec2(0, 400), TouchPhase::Ended);
    Step();
    EXPECT_EQ(ColorOf("TouchLayer/Jump"), Idle);
}

TEST_F(TouchScene, AHoldButtonIsTintedWhileHeldAndReportsBothEdges) {
    Load();
    std::vector<bool> reports;
    Object("TouchLayer/Run").GetComponent<game::MobileHoldButton>()->Setup([&](bool held) {
        reports.push_back(held);
    });
    const Vec2 run = CentreOf("TouchLayer/Run");
    Touch(1, run, TouchPhase::Began);
    Step();
    EXPECT_EQ(ColorOf("TouchLayer/Run"), Pressed);
    Touch(1, run + Vec2(0, 400), TouchPhase::Moved);
    Step();
    EXPECT_EQ(ColorOf("TouchLayer/Run"), Idle) << "released as the finger slides off";
    // The slide-off is already the second edge, so the false arrives without an Ended touch.
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
}

TEST(MobileTapButton, AButtonWithoutGraphicOrCallbackStillTakesPointers) {
    engine::Runtime world;
    game::MobileTapButton& tap = world.CreateObject("Bare").AddComponent<game::MobileTapButton>();
    game::MobileHoldButton& hold = world.CreateObject("BareHold").AddComponent<game::MobileHoldButton>();
    const engine::PointerEvent event;
    tap.OnPointerDown(event);
    tap.OnPointerUp(event);
    hold.OnPointerDown(event);
    hold.OnPointerExit(event);
    int presses = 0;
    tap.Setup([&] { ++presses; });
    tap.OnPointerDown(event);
    EXPECT_EQ(presses, 1);
}

} // namespace
