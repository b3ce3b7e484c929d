// Pictures of the shipped scenes as the screenshot command draws them: every scene the game reaches
// shows its room (not a black frame), and a power-out makes the office dark.
#include "RenderFixture.h"

#include "app/Screenshot.h"

#include <png.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace rendertest;

namespace {

struct Picture {
    float mean = 0;   // luminance, 0..255
    float spread = 0; // its standard deviation over the picture
};

class ScenePictures : public ::testing::Test {
protected:
    ScenePictures() {
        folder = std::filesystem::temp_directory_path() /
                 ("afterhours-pictures-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        KeepDriverLoaded();
    }
    ~ScenePictures() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The scene in the default window after `seconds` of play, fed `input` when it is not empty.
    Picture Take(const std::string& scene, double seconds, const std::string& input = {}) {
        app::ScreenshotOptions options;
        options.scene = scene;
        options.seconds = seconds;
        options.width = 1280;
        options.height = 720;
        options.seed = 1;
        options.out = (folder / (scene + ".png")).string();
        options.dataFolder = (folder / "data").string();
        if (!input.empty()) {
            options.inputScript = (folder / "input.json").string();
            std::ofstream(options.inputScript) << input;
        }
        if (app::Screenshot(options) != 0) {
            ADD_FAILURE() << "no picture of " << scene;
            return {};
        }
        return Measure(options.out);
    }

    static Picture Measure(const std::string& file) {
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&png, file.c_str())) {
            ADD_FAILURE() << png.message;
            return {};
        }
        png.format = PNG_FORMAT_RGB;
        std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
        png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr);
        double sum = 0, squares = 0;
        const std::size_t pixels = rgb.size() / 3;
        for (std::size_t i = 0; i < pixels; ++i) {
            const double l = 0.2126 * rgb[i * 3] + 0.7152 * rgb[i * 3 + 1] + 0.0722 * rgb[i * 3 + 2];
            sum += l;
            squares += l * l;
        }
        const double mean = sum / static_cast<double>(pixels);
        return {static_cast<float>(mean), static_cast<float>(std::sqrt(std::max(
                                              0.0, squares / static_cast<double>(pixels) - mean * mean)))};
    }

    std::filesystem::path folder;
};

// Every scene a player meets, from the menus the start scene leads to on to the nights and the side
// rooms (the start scene itself only hands over to the main menu).
const char* const ReachedScenes[] = {"NewMainMenu", "MainMenu", "Story",      "Shop", "Extras",
                                     "Office",      "Basement", "LivingRoom", "Trial"};

TEST_F(ScenePictures, EveryReachedSceneShowsItsRoomInsteadOfABlackFrame) {
    for (const char* scene : ReachedScenes) {
        const Picture picture = Take(scene, 1);
        EXPECT_GT(picture.mean, 12) << scene;
        EXPECT_GT(picture.spread, 8) << scene;
    }
}

TEST_F(ScenePictures, TheLitOfficeIsAtLeastThreeTimesAsBrightAsTheOfficeInAPowerOut) {
    const Picture lit = Take("Office", 1);
    // Both doors shut drain the supply to nothing in 10 s.
    const Picture out = Take("Office", 25, R"({"events": [
        {"t": 0.5, "click": "LeftDoorButton"}, {"t": 0.5, "click": "RightDoorButton"}]})");
    EXPECT_GE(lit.mean, out.mean * 3) << "lit " << lit.mean << ", power out " << out.mean;
}

} // namespace
