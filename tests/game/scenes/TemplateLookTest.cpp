// The templates' look: every template loads, each enemy is a figure of several parts with glowing eyes,
// and the components that hide an enemy hide its whole figure.
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/Project.h"
#include "game/enemies/DoorRepelModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using engine::Renderer;

std::vector<Renderer*> Drawn(const engine::GameObject& object) {
    std::vector<Renderer*> drawn;
    for (Renderer* renderer : object.GetComponentsInChildren<Renderer>(true))
        if (renderer->mesh != Renderer::Mesh::None) drawn.push_back(renderer);
    return drawn;
}

bool Glows(const Renderer& renderer) {
    const engine::Material* material = renderer.GetSharedMaterial();
    return material && material->emission.r + material->emission.g + material->emission.b > 0.5f;
}

TEST(TemplateLook, EveryTemplateLoads) {
    engine::LogCapture log;
    engine::Runtime world;
    for (const auto& entry : std::filesystem::directory_iterator(world.ScenesRoot() / "templates")) {
        const std::string name = entry.path().stem().string();
        std::string error;
        EXPECT_NE(world.Assets().LoadTemplate(name, &error), nullptr) << name << ": " << error;
    }
    for (const engine::LogLine& line : log.Lines())
        EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
}

class EnemyLook : public ::testing::TestWithParam<const char*> {};

TEST_P(EnemyLook, IsAFigureWithGlowingEyesAndNoNewColliders) {
    engine::Runtime world;
    const engine::GameObject* prototype = world.Assets().LoadTemplate(GetParam());
    ASSERT_NE(prototype, nullptr);
    const std::vector<Renderer*> drawn = Drawn(*prototype);
    EXPECT_GE(drawn.size(), 6u) << "a figure built of parts";
    EXPECT_GE(std::count_if(drawn.begin(), drawn.end(), [](const Renderer* r) { return Glows(*r); }), 2)
        << "glowing eyes";
    for (const engine::Collider* collider : prototype->GetComponentsInChildren<engine::Collider>(true)) {
        if (!collider->isTrigger) {
            EXPECT_EQ(&collider->GetGameObject(), prototype) << "solid colliders stay on the root";
        }
    }
    EXPECT_EQ(prototype->GetTransform().GetLocalScale(), engine::Vec3(1, 1, 1))
        << "colliders keep their size";
}

INSTANTIATE_TEST_SUITE_P(Enemies, EnemyLook,
                         ::testing::Values("DoorEnemy", "AmbushEnemy", "FlashSensitiveEnemy", "DontLookEnemy",
                                           "FlashAggroEnemy", "Cameraman", "ConstantChaseEnemy", "Siren"));

TEST(TemplateLook, ARepelledDoorEnemyHidesItsWholeFigure) {
    engine::Runtime world;
    engine::GameObject& enemy = world.Instantiate(*world.Assets().LoadTemplate("DoorEnemy"));
    world.Step(1 / 60.f);
    engine::GameObject& panel = world.CreateObject("Panel");
    panel.SetLayer(world.GetProject().NameToLayer("UserDont"));
    panel.GetTransform().SetPosition({0, 1, 0.6f});
    panel.AddComponent<engine::BoxCollider>().size = {1.2f, 2.2f, 0.1f};
    world.Step(1 / 60.f);
    ASSERT_TRUE(enemy.GetComponent<game::DoorRepelModule>()->wasRepelledBeforeSave);
    for (const Renderer* renderer : Drawn(enemy))
        EXPECT_FALSE(renderer->IsVisible()) << renderer->GetGameObject().GetName();
    world.Destroy(panel);
    world.StepSeconds(15.1, 1 / 60.f);
    for (const Renderer* renderer : Drawn(enemy))
        EXPECT_TRUE(renderer->IsVisible()) << renderer->GetGameObject().GetName();
}

} // namespace
