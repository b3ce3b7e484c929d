// Leaving the Shop as a person does in the default window: the mouse goes to where the drawn "BACK"
// label is and clicks. What to click is found in the frame the renderer draws, not by object path.
#include "GameRun.h"

#include "desktop/render/FrameBuilder.h"

#include <optional>
#include <sstream>

namespace e2e {
namespace {

class ShopExit : public GameRun {
protected:
    static constexpr int Width = 1280, Height = 720;

    // The centre of the drawn label with this text, in window pixels from the bottom-left.
    std::optional<engine::Vec2> DrawnLabel(const std::string& text) {
        const desktop::render::Frame frame = desktop::render::BuildFrame(*world, Width, Height);
        for (const desktop::render::UiItem& item : frame.screenUi)
            if (item.text == text)
                return engine::Vec2{item.corners[0].x + item.corners[2].x,
                                    item.corners[0].y + item.corners[2].y} *
                       0.5f;
        return std::nullopt;
    }
    // The mouse moves onto the point and the left button clicks there, then half a second of play.
    void ClickAt(engine::Vec2 at) {
        const double now = world->Time().realtimeSinceStartup;
        std::ostringstream events;
        events << R"([{"t": )" << now << R"(, "mousePosition": [)" << at.x << ", " << at.y << "]},"
               << R"({"t": )" << now + Step << R"(, "mouseClick": "Left"}])";
        const engine::InputScriptStatus loaded = script.LoadText(events.str());
        ASSERT_TRUE(loaded) << loaded.message;
        Play(0.5);
    }
    void ClickLabel(const std::string& text) {
        const std::optional<engine::Vec2> at = DrawnLabel(text);
        ASSERT_TRUE(at) << "no \"" << text << "\" is drawn in " << ActiveScene();
        EXPECT_GE(at->x, 0);
        EXPECT_LE(at->x, Width);
        EXPECT_GE(at->y, 0);
        EXPECT_LE(at->y, Height);
        ClickAt(*at);
    }
};

TEST_F(ShopExit, TheDrawnBackButtonClickedByTheMouseLeavesTheShopForTheMainMenu) {
    ASSERT_TRUE(script
                    .LoadText(R"([{"t": 0, "device": "Mouse", "present": true},
                                    {"t": 0, "screen": [1280, 720]}])")
                    .ok);
    Play(Step);
    Load("Startup");
    Play(0.5);
    ASSERT_EQ(ActiveScene(), "NewMainMenu");
    ClickLabel("Shop");
    ASSERT_EQ(ActiveScene(), "Shop");
    ClickLabel("BACK");
    EXPECT_EQ(ActiveScene(), "NewMainMenu");
}

} // namespace
} // namespace e2e
