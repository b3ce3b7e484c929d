// What the office shows from where the night starts: no world label (a pickup's "TAKE POWER", the
// desk's power readout) lies over another label, in the world or on the HUD, at any window size.
#include "GameRun.h"

#include "desktop/render/FrameBuilder.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "game/defences/PowerManager.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <vector>

namespace e2e {
namespace {

struct Label {
    std::string text;
    bool inWorld = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0; // output pixels
    bool Overlaps(const Label& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Every text of the frame as a rectangle on the screen; world texts behind the eye are left out.
std::vector<Label> Labels(const desktop::render::Frame& frame) {
    std::vector<Label> labels;
    const auto add = [&labels](const desktop::render::UiItem& item, bool inWorld, auto toScreen) {
        if (item.text.empty()) return;
        Label label{item.text, inWorld, 1e9f, 1e9f, -1e9f, -1e9f};
        for (const engine::Vec3& corner : item.corners) {
            engine::Vec2 p;
            if (!toScreen(corner, p)) return;
            label.x0 = std::min(label.x0, p.x);
            label.y0 = std::min(label.y0, p.y);
            label.x1 = std::max(label.x1, p.x);
            label.y1 = std::max(label.y1, p.y);
        }
        labels.push_back(label);
    };
    const float w = static_cast<float>(frame.width), h = static_cast<float>(frame.height);
    const engine::Mat4 viewProjection = glm::perspective(glm::radians(frame.camera.fieldOfView), w / h,
                                                         frame.camera.nearClip, frame.camera.farClip) *
                                        frame.camera.view;
    for (const auto& item : frame.worldUi)
        add(item, true, [&](engine::Vec3 c, engine::Vec2& p) {
            const glm::vec4 clip = viewProjection * glm::vec4(c, 1);
            if (clip.w <= 0) return false;
            p = {(clip.x / clip.w + 1) * 0.5f * w, (clip.y / clip.w + 1) * 0.5f * h};
            return true;
        });
    for (const auto& item : frame.screenUi)
        add(item, false, [](engine::Vec3 c, engine::Vec2& p) {
            p = {c.x, c.y};
            return true;
        });
    return labels;
}

class OfficeLabels : public GameRun {};

TEST_F(OfficeLabels, NoWorldLabelSeenFromTheStartLiesOverAnotherLabel) {
    Load("Office");
    Play(6); // the first spawned pickup is out beside the desk's own
    for (const auto& [w, h] : {std::pair{1280, 720}, {1920, 1080}, {960, 540}, {2560, 1080}, {1024, 768}}) {
        world->App().screenWidth = w;
        world->App().screenHeight = h;
        Play(Step);
        const std::vector<Label> labels = Labels(desktop::render::BuildFrame(*world, w, h));
        ASSERT_TRUE(std::any_of(labels.begin(), labels.end(), [](const Label& l) { return l.inWorld; }));
        for (std::size_t i = 0; i < labels.size(); ++i) {
            for (std::size_t j = i + 1; j < labels.size(); ++j) {
                if (!labels[i].inWorld && !labels[j].inWorld) continue; // the HUD's own layout
                EXPECT_FALSE(labels[i].Overlaps(labels[j]))
                    << w << "x" << h << ": \"" << labels[i].text << "\" over \"" << labels[j].text << "\"";
            }
        }
    }
}

TEST_F(OfficeLabels, ThePowerReadoutStandsInViewOnTheDeskAndFacesTheSeat) {
    Load("Office");
    Play(Step);
    const engine::Text* readout = game::PowerManager::Instance->powerText.Get();
    ASSERT_TRUE(readout);
    EXPECT_EQ(readout->text, "Power: 100%");
    const std::vector<Label> labels = Labels(desktop::render::BuildFrame(*world, 1280, 720));
    const auto shown = std::find_if(labels.begin(), labels.end(), [](const Label& l) {
        return l.inWorld && l.text == "Power: 100%" && l.x0 >= 0 && l.y0 >= 0 && l.x1 <= 1280 && l.y1 <= 720;
    });
    EXPECT_NE(shown, labels.end()) << "no power readout in view";
    // Read from the chair, not from behind: the canvas looks away from the seat.
    const engine::Transform& canvas = readout->GetTransform();
    const engine::Vec3 seat = Object("DeskChair/SitPoint").GetTransform().GetPosition();
    EXPECT_GT(glm::dot(canvas.Forward(), canvas.GetPosition() - seat), 0);
    EXPECT_LT(glm::length(canvas.GetPosition() - seat), 2.0f);
}

} // namespace
} // namespace e2e
