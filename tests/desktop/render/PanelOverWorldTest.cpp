// The settings panel drawn over the office at the default window size: what lies behind it (the world
// canvases' labels, the 3-D room, the HUD and the touch layer) never shows through or over it, whichever
// way the player looks. The view is turned with mouse motion and the panel opened with Escape.
#include "RenderFixture.h"

#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cstdlib>

using namespace rendertest;

namespace {

constexpr int ScreenWidth = 1280, ScreenHeight = 720; // the layout's window
constexpr int Width = 640, Height = 360;              // the drawn frame, at half the window's pixels
constexpr float Step = 1.0f / 60;

struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // from the top-left, x1 and y1 past the end
};

class PanelOverWorld : public ::testing::Test {
protected:
    void SetUp() override {
        KeepDriverLoaded();
        std::string error;
        gl = desktop::GlContext::Create({Width, Height, false, false, false, "After Hours test"}, error);
        ASSERT_TRUE(gl) << error;
        renderer = desktop::render::SceneRenderer::Create(error);
        ASSERT_TRUE(renderer) << error;
        world = std::make_unique<engine::Runtime>();
        const engine::LoadStatus loaded = world->Scenes().LoadNow("Office");
        ASSERT_TRUE(loaded) << loaded.message;
        Devices().QueueScreenSize(ScreenWidth, ScreenHeight);
        // A finger on the look side brings up the touch layer, so that it too lies under the panel.
        Devices().SetTouchscreenPresent(true);
        Devices().QueueTouch(0, {1000, 360}, engine::TouchPhase::Began);
        Play(Step);
        Devices().QueueTouch(0, {1000, 360}, engine::TouchPhase::Ended);
        Play(0.5);
    }

    engine::Input& Devices() { return world->GetSystem<engine::Input>(); }
    void Play(double seconds) {
        for (double played = 0; played + 1e-9 < seconds; played += Step)
            world->Step(Step);
    }
    void TapEscape() {
        Devices().QueueKey(engine::Key::Escape, true);
        Play(Step);
        Devices().QueueKey(engine::Key::Escape, false);
        Play(Step);
    }
    void Turn(float pixels) {
        Devices().QueueMouseMove({pixels, 0});
        Play(Step);
    }
    desktop::render::PixelImage Draw() {
        // The pointer off the panel, so that no control of it is drawn hovered.
        Devices().QueueMousePosition({20, 20});
        Play(Step);
        renderer->Draw(*world, Width, Height);
        return renderer->ReadFramebuffer(Width, Height);
    }
    // The panel's drawn rectangle in frame pixels, a pixel in from its edges.
    PixelBox Panel() {
        const auto corners =
            world->Find("Settings/Panel")->GetComponent<engine::RectTransform>()->GetWorldCorners();
        const float toFrame = static_cast<float>(Width) / ScreenWidth;
        return {static_cast<int>(corners[0].x * toFrame) + 1,
                Height - static_cast<int>(corners[2].y * toFrame) + 1,
                static_cast<int>(corners[2].x * toFrame) - 1,
                Height - static_cast<int>(corners[0].y * toFrame) - 1};
    }

    std::unique_ptr<desktop::GlContext> gl;
    std::unique_ptr<desktop::render::SceneRenderer> renderer;
    std::unique_ptr<engine::Runtime> world;
};

int RedPixels(const desktop::render::PixelImage& image, const PixelBox& box) {
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const Rgb c = PixelAt(image, x, y);
            if (c.r > 0.3f && c.r > 3 * c.g) ++n;
        }
    return n;
}

// The largest difference of a colour channel between two frames over the box, in steps of 1/255.
int LargestDifference(const desktop::render::PixelImage& a, const desktop::render::PixelImage& b,
                      const PixelBox& box) {
    int largest = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
            for (int channel = 0; channel < 3; ++channel)
                largest = std::max(largest, std::abs(a.At(x, y)[channel] - b.At(x, y)[channel]));
    return largest;
}

} // namespace

TEST_F(PanelOverWorld, NothingBehindTheOpenSettingsShowsThroughThem) {
    Turn(-250); // the left door's red CLOSE DOOR plate comes to lie where the panel opens
    TapEscape();
    const PixelBox panel = Panel();
    ASSERT_GT(panel.x1 - panel.x0, Width / 3);
    ASSERT_GT(panel.y1 - panel.y0, Height / 2);
    TapEscape();
    const int redBehind = RedPixels(Draw(), panel);
    ASSERT_GT(redBehind, 400) << "the door's label is not where the panel opens";

    TapEscape();
    const auto facingTheDoor = Draw();
    EXPECT_EQ(RedPixels(facingTheDoor, panel), 0) << "the door's label shows over the panel";
    TapEscape();
    Turn(1200); // half a turn, facing the other way
    TapEscape();
    const auto facingAway = Draw();
    EXPECT_LE(LargestDifference(facingTheDoor, facingAway, panel), 2)
        << "the panel reads differently with another view behind it";

    // The mouse moved about for a while over the open panel puts the touch layer away.
    for (int frame = 0; frame < 150; ++frame) {
        Devices().QueueMouseMove({frame % 2 == 0 ? 30.0f : -30.0f, 0});
        Play(Step);
    }
    ASSERT_FALSE(Devices().IsTouchInUse());
    EXPECT_LE(LargestDifference(facingAway, Draw(), panel), 2) << "the touch layer is drawn over the panel";
}
