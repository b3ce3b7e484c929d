// An office written by the generator, as `afterhours generate` writes it, plays: the spawn is the real
// player, standing on the floor and walking, and the entities are real enemies that wander the rooms.
#include "GameRun.h"

#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneWriter.h"
#include "game/enemies/Kill.h"
#include "game/enemies/NPCWander.h"
#include "game/player/HorrorPlayerController.h"
#include "game/tools/OfficeGenerator.h"

namespace e2e {
namespace {

std::string GeneratedOffice() {
    engine::Runtime editor;
    EXPECT_TRUE(editor.Scenes().LoadNow("Generator"));
    auto* generator = editor.FindObjectOfType<game::OfficeGenerator>(true);
    if (!generator) return {};
    generator->gridWidth = 2;
    generator->gridHeight = 2;
    generator->entityCount = 2;
    generator->GetType().FindOperation("Generate")->invoke(generator, {});
    EXPECT_TRUE(editor.GetSystem<engine::NavMesh>().Bake());
    return engine::SceneToText(editor);
}

TEST_F(GameRun, AGeneratedOfficePlaysWithItsPlayerAndItsEnemies) {
    const std::string office = GeneratedOffice();
    ASSERT_FALSE(office.empty());
    world->Scenes().RegisterSceneText("GeneratedOffice", office);
    Load("GeneratedOffice");
    Play(1);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning) + log.CountLevel(engine::LogLevel::Error), 0);

    engine::GameObject& player = Object("Player");
    ASSERT_NE(player.GetComponent<game::HorrorPlayerController>(), nullptr);
    const engine::Vec3 start = player.GetTransform().GetPosition();
    EXPECT_GT(start.y, -0.2f) << "the player fell through the floor";

    const std::vector<game::NPCWander*> enemies = world->FindObjectsOfType<game::NPCWander>();
    ASSERT_EQ(enemies.size(), 2u);
    std::vector<engine::Vec3> posts;
    for (const game::NPCWander* enemy : enemies) {
        EXPECT_TRUE(enemy->GetGameObject().CompareTag("Enemy"));
        EXPECT_NE(enemy->GetGameObject().GetComponentInChildren<game::Kill>(), nullptr);
        posts.push_back(enemy->GetTransform().GetPosition());
    }

    // Forward for a second: the player walks on the floor; meanwhile the enemies wander off their posts.
    const engine::InputScriptStatus loaded =
        script.LoadText(R"([{"t": 0, "device": "Keyboard", "present": true},
        {"t": 0, "key": "W", "down": true}, {"t": 2, "key": "W", "down": false}])");
    ASSERT_TRUE(loaded) << loaded.message;
    Play(6);
    const engine::Vec3 now = player.GetTransform().GetPosition();
    EXPECT_GT(glm::length(engine::Vec3(now.x - start.x, 0, now.z - start.z)), 1.0f);
    EXPECT_NEAR(now.y, start.y, 0.2f);
    float moved = 0;
    for (std::size_t i = 0; i < enemies.size(); ++i)
        moved = std::max(moved, glm::length(enemies[i]->GetTransform().GetPosition() - posts[i]));
    EXPECT_GT(moved, 0.5f);
}

} // namespace
} // namespace e2e
