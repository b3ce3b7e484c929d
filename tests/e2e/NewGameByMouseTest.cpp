// Starting the game as a newcomer does at the usual window sizes: from the program's first scene to the
// menu, then a mouse click where "New game" is drawn starts the first night over a saved later one.
#include "Person.h"

namespace e2e {
namespace {

using game::WorldTimer;

class NewGameByMouse : public Person, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(NewGameByMouse, ClickingTheDrawnNewGameStartsTheFirstNight) {
    std::filesystem::create_directories(data);
    std::ofstream(data / WorldTimer::SaveFileName)
        << R"({"currentDay": 1, "currentHour": 4, "currentMinute": 10, "isAM": true})";
    OpenWindow(GetParam());
    Load("Startup");
    Play(0.2);
    ASSERT_EQ(ActiveScene(), "NewMainMenu");

    ClickOn("New game");
    ASSERT_EQ(ActiveScene(), "Office");
    EXPECT_EQ(WorldTimer::Instance->CurrentDay(), 0);
    EXPECT_EQ(WorldTimer::Instance->CurrentHour(), 12);
    EXPECT_EQ(WorldTimer::Instance->CurrentMinute(), 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, NewGameByMouse,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080},
                                           WindowSize{960, 540}),
                         [](const auto& info) { return SizeName(info.param); });

} // namespace
} // namespace e2e
