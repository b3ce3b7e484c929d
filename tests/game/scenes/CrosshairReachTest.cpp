// What the crosshair can reach in the scenes the game reaches. Every world canvas shows its face to where
// the player stands, and every world button on one is the first button the crosshair's ray meets when
// the view is turned onto it (a pickup's prompt turns itself the way the camera looks every frame, so it
// faces any viewer already). On the screen, only controls take the crosshair's ray.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/defences/PowerPickup.h"
#include "game/player/InteractChair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace scenes {
namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float MaxTurn = 70; // degrees between a face's normal and the line of sight, at most

struct Place {
    std::string name;
    Vec3 eye;
};

float AngleBetween(Vec3 a, Vec3 b) {
    const float cosine = glm::dot(engine::math::Normalized(a), engine::math::Normalized(b));
    return std::acos(std::clamp(cosine, -1.0f, 1.0f)) * 57.29578f;
}

std::string PathOf(const GameObject& object) {
    const engine::Transform* parent = object.GetTransform().GetParent();
    return parent ? PathOf(parent->GetGameObject()) + "/" + object.GetName() : object.GetName();
}

void ForEachObject(GameObject& object, const std::function<void(GameObject&)>& visit) {
    visit(object);
    for (engine::Transform* child : object.GetTransform().Children())
        ForEachObject(child->GetGameObject(), visit);
}

class CrosshairReach : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Scenes().LoadNow(GetParam()));
        world.Step(1.0f / 60);
        if (GameObject* camera = world.Find("Player/CameraRoot/Camera"))
            places.push_back({"the player's start", camera->GetTransform().GetPosition()});
        // Seated, the body settles on the floor under the chair's seat point, so the eye keeps its height.
        for (game::InteractChair* chair : world.FindObjectsOfType<game::InteractChair>(true))
            if (chair->sitPoint && !places.empty()) {
                const Vec3 seat = chair->sitPoint->GetPosition();
                places.push_back({"the seat", {seat.x, places.front().eye.y, seat.z}});
            }
    }

    // The world canvases that keep the turn the scene data gives them.
    std::vector<GameObject*> WorldCanvases() {
        std::set<const engine::Transform*> turnedToTheView;
        for (const game::PowerPickup* pickup : world.FindObjectsOfType<game::PowerPickup>(true))
            if (pickup->uiCanvas) turnedToTheView.insert(pickup->uiCanvas.Get());
        std::vector<GameObject*> found;
        for (GameObject* root : world.RootObjects())
            ForEachObject(*root, [&](GameObject& o) {
                const auto* canvas = o.GetComponentOfExactType<engine::Canvas>();
                if (canvas && canvas->IsRootCanvas() &&
                    canvas->renderMode == engine::RenderMode::WorldSpace &&
                    !turnedToTheView.contains(&o.GetTransform()))
                    found.push_back(&o);
            });
        return found;
    }
    // The place nearest to `point`: the player walks up to a thing from the nearest of the places.
    const Place& NearestPlace(Vec3 point) const {
        const Place* best = &places.front();
        for (const Place& p : places)
            if (glm::length(p.eye - point) < glm::length(best->eye - point)) best = &p;
        return *best;
    }

    engine::Runtime world;
    std::vector<Place> places;
};

TEST_P(CrosshairReach, EveryWorldCanvasFacesThePlayerAndItsButtonsAreTheFirstHitOnTheirCentre) {
    const std::vector<GameObject*> canvases = WorldCanvases();
    if (canvases.empty()) return;
    ASSERT_FALSE(places.empty()) << "world canvases but no player";
    engine::UiSystem& ui = world.GetSystem<engine::UiSystem>();
    const engine::Vec2 crosshair{world.App().screenWidth / 2.0f, world.App().screenHeight / 2.0f};
    for (GameObject* canvas : canvases) {
        const engine::Transform& t = canvas->GetTransform();
        const Place& from = NearestPlace(t.GetPosition());
        EXPECT_LT(AngleBetween(t.Forward(), t.GetPosition() - from.eye), MaxTurn)
            << PathOf(*canvas) << " turns its face away from " << from.name;
        if (!canvas->IsActiveInHierarchy()) continue;
        ForEachObject(*canvas, [&](GameObject& o) {
            if (!o.IsActiveInHierarchy() || !o.GetComponent<engine::Button>()) return;
            const Vec3 centre = o.GetTransform().GetPosition();
            const engine::PointerRay ray{from.eye, engine::math::Normalized(centre - from.eye)};
            const GameObject* first = nullptr;
            for (const engine::RaycastResult& hit : ui.RaycastAll(crosshair, &ray))
                if (hit.gameObject->GetComponent<engine::Button>()) {
                    first = hit.gameObject;
                    break;
                }
            EXPECT_EQ(first, &o) << PathOf(o) << " aimed at from " << from.name << " gives "
                                 << (first ? PathOf(*first) : std::string("no button"));
        });
    }
}

TEST_P(CrosshairReach, OnTheScreenOnlyControlsTakeTheCrosshairsRay) {
    GameObject* crosshair = world.Find("Player/HUD/Crosshair");
    if (!crosshair) return;
    const engine::Vec2 point = crosshair->GetComponent<engine::RectTransform>()->GetPivotPoint();
    for (const engine::RaycastResult& hit : world.GetSystem<engine::UiSystem>().RaycastAll(point, nullptr)) {
        if (hit.canvas->IsWorldSpace()) continue;
        EXPECT_EQ(engine::UiSystem::FindHandler(hit.gameObject), hit.gameObject)
            << PathOf(*hit.gameObject) << " lies under the crosshair and takes its ray, but is no control";
    }
}

INSTANTIATE_TEST_SUITE_P(ScenesTheGameReaches, CrosshairReach,
                         ::testing::Values("NewMainMenu", "MainMenu", "Story", "Extras", "Shop", "Office",
                                           "Basement", "LivingRoom", "Trial"));

} // namespace
} // namespace scenes
