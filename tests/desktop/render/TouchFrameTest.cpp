#include "desktop/render/FrameBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using desktop::render::Frame;
using engine::Vec2;

constexpr int Width = 1280;
constexpr int Height = 720;

// Every graphic of the touch controls, as drawn rectangles in output pixels (bottom-left, top-right).
struct Drawn {
    std::string path;
    Vec2 min, max;
};

void Collect(const engine::GameObject& object, const std::string& path, Vec2 scale, std::vector<Drawn>& out) {
    if (object.GetComponent<engine::Graphic>())
        if (const auto* rect = object.GetComponent<engine::RectTransform>()) {
            const engine::RectTransform::Rect r = rect->GetWorldRect();
            out.push_back({path, r.min * scale, r.max * scale});
        }
    for (const engine::Transform* child : object.GetTransform().Children())
        Collect(child->GetGameObject(), path + "/" + child->GetGameObject().GetName(), scale, out);
}

class TouchFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Input& input = world.GetSystem<engine::Input>();
        input.QueueScreenSize(Width, Height);
        const engine::LoadStatus loaded = world.Scenes().LoadNow("Office");
        ASSERT_TRUE(loaded) << loaded.message;
        world.StepFrames(30, 1.0f / 60);
    }

    std::vector<Drawn> TouchGraphics() {
        const engine::Application& app = world.App();
        const Vec2 scale{static_cast<float>(Width) / static_cast<float>(app.screenWidth),
                         static_cast<float>(Height) / static_cast<float>(app.screenHeight)};
        std::vector<Drawn> graphics;
        for (const char* path : {"TouchLayer", "Player/HUD/TouchControls", "Player/HUD/InteractButton"}) {
            const std::string p = path;
            const std::size_t slash = p.find('/');
            engine::GameObject* root = world.Find(p.substr(0, slash));
            EXPECT_NE(root, nullptr) << path;
            if (!root) continue;
            engine::GameObject* object = root;
            if (slash != std::string::npos) {
                engine::Transform* child = root->GetTransform().Find(p.substr(slash + 1));
                EXPECT_NE(child, nullptr) << path;
                if (!child) continue;
                object = &child->GetGameObject();
            }
            Collect(*object, path, scale, graphics);
        }
        return graphics;
    }

    // The touch graphics that the frame description draws.
    std::vector<std::string> DrawnTouchGraphics() {
        const Frame frame = desktop::render::BuildFrame(world, Width, Height);
        std::vector<std::string> drawn;
        for (const Drawn& graphic : TouchGraphics())
            for (const auto& item : frame.screenUi) {
                const Vec2 lo{item.corners[0].x, item.corners[0].y}, hi{item.corners[2].x, item.corners[2].y};
                if (glm::length(lo - graphic.min) < 1 && glm::length(hi - graphic.max) < 1) {
                    drawn.push_back(graphic.path);
                    break;
                }
            }
        return drawn;
    }

    engine::Runtime world;
};

TEST_F(TouchFrameTest, TheOfficeWithNoTouchscreenDrawsNoTouchControlAndAFingerBringsThemBack) {
    EXPECT_FALSE(TouchGraphics().empty());
    EXPECT_EQ(DrawnTouchGraphics(), std::vector<std::string>{});

    // The check sees them when they are there: a finger on the right half of the screen shows the
    // player's touch controls.
    engine::Input& input = world.GetSystem<engine::Input>();
    input.SetTouchscreenPresent(true);
    input.QueueTouch(0, {1000, 360}, engine::TouchPhase::Began);
    world.Step(1.0f / 60);
    const std::vector<std::string> drawn = DrawnTouchGraphics();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "Player/HUD/TouchControls/Joystick"), drawn.end());
}

} // namespace
