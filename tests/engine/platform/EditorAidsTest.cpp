#include "engine/platform/EditorAids.h"

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"

#include <gtest/gtest.h>

namespace {

class Tool : public engine::Behaviour {
public:
    int built = 0;
    void Build() { ++built; }
    // Registered through Operation instead of EditorCommand, so it is known by name yet must be
    // neither listed nor run as an editor command.
    void NotACommand() {}
    static void Describe(engine::Fields<Tool>& f) {
        f.EditorCommand("Build", &Tool::Build).Operation("NotACommand", &Tool::NotACommand);
    }
};
// Registration happens while static variables are initialised, before any test body runs.
const bool toolRegistered = engine::RegisterComponent<Tool>("EditorAidsTestTool");

class Definition : public engine::Asset {
public:
    // These initialisers are the default values expected in the new file.
    std::string title = "Untitled";
    float cost = 25;
    static void Describe(engine::Fields<Definition>& f) {
        f.Field("title", &Definition::title).Field("cost", &Definition::cost).AssetMenu("Test/Definition");
    }
};
const bool assetRegistered = engine::RegisterAsset<Definition>("EditorAidsTestDefinition");

} // namespace

TEST(EditorAids, RunsNamedEditorCommandsOnly) {
    engine::Runtime world;
    engine::LogCapture log;
    Tool& tool = world.CreateObject("Tool").AddComponent<Tool>();
    EXPECT_TRUE(engine::RunEditorCommand(tool, "Build"));
    EXPECT_FALSE(engine::RunEditorCommand(tool, "NotACommand"));
    EXPECT_EQ(tool.built, 1);
    EXPECT_EQ(engine::EditorCommandsOf(tool), std::vector<std::string>{"Build"});
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

TEST(EditorAids, AssetMenuWritesANewAssetWithDefaultValues) {
    engine::Runtime world;
    const auto folder = world.Data().Root() / "assets";
    ASSERT_TRUE(engine::CreateAssetFromMenu(world, "Test/Definition", "Fresh", folder));
    auto text = engine::DataFolder(folder).Read("Fresh.json");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "{\n    \"type\": \"EditorAidsTestDefinition\",\n    \"title\": \"Untitled\",\n    "
                     "\"cost\": 25.0\n}");
    auto* loaded = world.Assets().Load<Definition>("Fresh");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->cost, 25.0f);
    EXPECT_FALSE(engine::CreateAssetFromMenu(world, "No/Such", "X", folder));
    EXPECT_FALSE(engine::CreateAssetFromMenu(world, "Test/Definition", "../escape", folder));
}
