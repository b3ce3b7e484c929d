// Every scene file shipped under scenes/ loads, starts and plays its first seconds without an error or a
// warning, and the project lists it so the game can load it by name.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Project.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> SceneFiles() {
    engine::Runtime world;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(world.ScenesRoot()))
        if (entry.is_regular_file() && entry.path().extension() == ".json" &&
            entry.path().stem() != "project")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class AllScenesTest : public ::testing::TestWithParam<std::string> {};

TEST_P(AllScenesTest, LoadsAndPlaysWithoutAnErrorOrAWarning) {
    engine::LogCapture log;
    engine::Runtime world;
    ASSERT_TRUE(world.Scenes().IsKnownScene(GetParam())) << "add it to the scenes of project.json";
    const engine::LoadStatus loaded = world.Scenes().LoadNow(GetParam());
    ASSERT_TRUE(loaded) << loaded.message;
    world.StepSeconds(3, 1 / 60.f);
    for (const engine::LogLine& line : log.Lines())
        EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
}

// The other test covers whatever files it finds, so a deleted scene would go unnoticed there; this
// list catches it.
TEST(AllScenes, TheGameScenesAreAllThere) {
    const std::vector<std::string> files = SceneFiles();
    for (const char* name : {"Startup", "NewMainMenu", "MainMenu", "LivingRoom", "Story", "Office",
                             "Basement", "Shop", "Extras", "Trial"})
        EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << name;
}

// A template's switched-off child (the loading screen's panel) stays off where the template is placed:
// found by no query, hit by no pointer, its components not created.
TEST(AllScenes, ATemplatesSwitchedOffChildStaysOffInTheScene) {
    engine::Runtime world;
    ASSERT_TRUE(world.Scenes().LoadNow("NewMainMenu"));
    world.StepFrames(2);
    const engine::GameObject* screen = world.Find("Loading Screen");
    ASSERT_NE(screen, nullptr);
    const engine::GameObject& panel = screen->GetTransform().GetChild(0)->GetGameObject();
    EXPECT_FALSE(panel.IsActiveSelf());
    EXPECT_FALSE(panel.IsActiveInHierarchy());
    EXPECT_EQ(world.Find("Loading Screen/Panel"), nullptr);
}

// The list is built when the tests are registered. A scene's file name becomes part of its test
// name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(SceneFiles, AllScenesTest, ::testing::ValuesIn(SceneFiles()),
                         [](const auto& info) { return info.param; });

} // namespace
