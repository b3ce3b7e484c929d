#include "RenderFixture.h"

#include "app/Screenshot.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

using namespace rendertest;

namespace {

// A folder of its own, removed after the test.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        path = std::filesystem::temp_directory_path() /
               ("afterhours-render-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

bool IsEmptyOrMissing(const std::filesystem::path& folder) {
    std::error_code ignored;
    return !std::filesystem::exists(folder) || std::filesystem::is_empty(folder, ignored);
}

} // namespace

TEST_F(RenderTest, AMissingFontIsAnErrorNamingTheFile) {
    std::string error;
    desktop::render::SceneRendererOptions options;
    options.fontFile = "/nowhere/NoSuchFont.ttf";
    EXPECT_EQ(desktop::render::SceneRenderer::Create(options, error), nullptr);
    EXPECT_NE(error.find("/nowhere/NoSuchFont.ttf"), std::string::npos) << error;
}

TEST(RenderScene, AnUnknownMeshNameFailsTheLoadNamingTheSceneObjectAndField) {
    engine::Runtime world;
    world.Scenes().RegisterSceneText(
        "Teapots",
        R"({"objects": [{"name": "Pot", "components": [{"component": "MeshRenderer", "mesh": "Teapot"}]}]})");
    const engine::LoadStatus status = world.Scenes().LoadNow("Teapots");
    ASSERT_FALSE(status);
    for (const char* part : {"scene 'Teapots'", "object 'Pot'", "field 'mesh'", "Teapot"})
        EXPECT_NE(status.message.find(part), std::string::npos) << status.message;
}

TEST(Screenshot, WritesAPngOfTheAskedSizeAndLeavesTheDataFolderToTheGame) {
    KeepDriverLoaded();
    TempFolder folder;
    app::ScreenshotOptions options;
    options.scene = "Office";
    options.out = (folder.path / "office.png").string();
    options.width = 96;
    options.height = 54;
    options.dataFolder = (folder.path / "data").string();
    ASSERT_EQ(app::Screenshot(options), 0);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&png, options.out.c_str())) << png.message;
    EXPECT_EQ(png.width, 96u);
    EXPECT_EQ(png.height, 54u);
    png_image_free(&png);
    EXPECT_FALSE(std::filesystem::exists(options.out + ".tmp"));

    options.scene = "NoSuchScene";
    EXPECT_EQ(app::Screenshot(options), 2);
}

// What a script clicks: the label's place from the top-left of the window, or a failure when it is not drawn.
TEST(Screenshot, FindLabelPrintsWhereTheMenuDrawsALabelAndFailsForOneNotDrawn) {
    KeepDriverLoaded();
    TempFolder folder;
    app::ScreenshotOptions options;
    options.scene = "NewMainMenu";
    options.out = (folder.path / "menu.png").string();
    options.dataFolder = (folder.path / "data").string();
    options.findLabels = {"New game"};
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(app::Screenshot(options), 0);
    std::string printed = ::testing::internal::GetCapturedStdout();
    int x = -1, y = -1;
    const std::size_t at = printed.find("label \"New game\": ");
    ASSERT_NE(at, std::string::npos) << printed;
    ASSERT_EQ(std::sscanf(printed.c_str() + at, "label \"New game\": %d %d", &x, &y), 2) << printed;
    EXPECT_NEAR(x, 640, 2) << "the menu's buttons stand in the middle of the window";
    EXPECT_GT(y, 0);
    EXPECT_LT(y, 720);

    options.findLabels = {"No such label"};
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(app::Screenshot(options), 1);
    printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("label \"No such label\": not drawn in the window"), std::string::npos) << printed;
}

TEST(Screenshot, WithoutAnOpenGl33ContextItFailsWithStatus2AndWritesNothing) {
    // A process of its own: the driver reads the version it may offer once, when it is first loaded. What
    // the driver keeps after refusing the context is unloaded with it, so a leak check cannot name it.
    TempFolder folder;
    const std::filesystem::path out = folder.path / "office.png", data = folder.path / "data",
                                err = folder.path / "stderr.txt";
    const std::string command =
        "MESA_GL_VERSION_OVERRIDE=3.0 SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 '" +
        std::string(AFTERHOURS_PROGRAM) + "' screenshot Office --out '" + out.string() + "' --data '" +
        data.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream file(err);
    const std::string message((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("OpenGL 3.3"), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_TRUE(IsEmptyOrMissing(data));
}
