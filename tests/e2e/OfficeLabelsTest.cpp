// What the office shows from where the night starts and from the chair: no world label (a pickup's "TAKE
// POWER", the desk's power readout) lies over another label, in the world or on the HUD, at any window size.
#include "NightScene.h"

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
    engine::Vec2 corners[4]; // output pixels, around the quad

    // Two convex quads overlap unless an edge of one separates them (more than touching).
    bool Overlaps(const Label& o) const {
        for (const Label* q : {this, &o}) {
            for (int i = 0; i < 4; ++i) {
                const engine::Vec2 edge = q->corners[(i + 1) % 4] - q->corners[i];
                const engine::Vec2 axis{-edge.y, edge.x};
                const auto span = [&axis](const Label& l) {
                    float lo = 1e30f, hi = -1e30f;
                    for (const engine::Vec2& c : l.corners) {
                        lo = std::min(lo, glm::dot(c, axis));
                        hi = std::max(hi, glm::dot(c, axis));
                    }
                    return std::pair{lo, hi};
                };
                const auto [alo, ahi] = span(*this);
                const auto [blo, bhi] = span(o);
                if (ahi <= blo || bhi <= alo) return false;
            }
        }
        return true;
    }
};

// Every text of the frame as a rectangle on the screen; world texts behind the eye are left out.
std::vector<Label> Labels(const desktop::render::Frame& frame) {
    std::vector<Label> labels;
    const auto add = [&labels](const desktop::render::UiItem& item, bool inWorld, auto toScreen) {
        if (item.text.empty()) return;
        Label label{item.text, inWorld, {}};
        for (int i = 0; i < 4; ++i)
            if (!toScreen(item.corners[i], label.corners[i])) return;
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

class OfficeLabels : public NightScene {
protected:
    // At each window size, no label drawn in the world lies over another label.
    void ExpectNoWorldLabelOverAnother(const char* view) {
        for (const auto& [w, h] :
             {std::pair{1280, 720}, {1920, 1080}, {960, 540}, {2560, 1080}, {1024, 768}}) {
            world->App().screenWidth = w;
            world->App().screenHeight = h;
            Play(Step);
            const std::vector<Label> labels = Labels(desktop::render::BuildFrame(*world, w, h));
            ASSERT_TRUE(std::any_of(labels.begin(), labels.end(), [](const Label& l) { return l.inWorld; }));
            for (std::size_t i = 0; i < labels.size(); ++i) {
                for (std::size_t j = i + 1; j < labels.size(); ++j) {
                    if (!labels[i].inWorld && !labels[j].inWorld) continue; // the HUD's own layout
                    EXPECT_FALSE(labels[i].Overlaps(labels[j]))
                        << view << " at " << w << "x" << h << ": \"" << labels[i].text << "\" over \""
                        << labels[j].text << "\"";
                }
            }
        }
    }
};

TEST_F(OfficeLabels, NoWorldLabelLiesOverAnotherLabelFromTheStartOrFromTheChair) {
    Load("Office");
    Play(6); // the first spawned pickup is out
    ExpectNoWorldLabelOverAnother("standing");

    world->App().screenWidth = 1280;
    world->App().screenHeight = 720;
    Aim(Object("DeskChair/ChairUI/SitButton").GetTransform().GetPosition());
    TapKey(engine::Key::E);
    Play(1);
    ASSERT_TRUE(Object("Desk View/Get Up").IsActiveInHierarchy()) << "the crosshair did not seat the player";
    // Seated, looking level at the doors.
    Aim(Object("Player/CameraRoot/Camera").GetTransform().GetPosition() + engine::Vec3{0, 0, 5});
    ExpectNoWorldLabelOverAnother("seated");
}

TEST_F(OfficeLabels, ThePowerReadoutStandsInViewOnTheDeskAndFacesTheSeat) {
    Load("Office");
    Play(Step);
    const engine::Text* readout = game::PowerManager::Instance->powerText.Get();
    ASSERT_TRUE(readout);
    EXPECT_EQ(readout->text, "Power: 100%");
    const std::vector<Label> labels = Labels(desktop::render::BuildFrame(*world, 1280, 720));
    const auto shown = std::find_if(labels.begin(), labels.end(), [](const Label& l) {
        return l.inWorld && l.text == "Power: 100%" &&
               std::all_of(std::begin(l.corners), std::end(l.corners),
                           [](engine::Vec2 c) { return c.x >= 0 && c.y >= 0 && c.x <= 1280 && c.y <= 720; });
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
