// A person's session in a real window on SDL's offscreen driver, made of pushed SDL events and a virtual
// pad plugged in and pulled out in the middle of the night, recorded, then replayed headless.
#include "app/CommandLine.h"
#include "app/PlaySession.h"
#include "app/WindowPlayer.h"
#include "desktop/platform/SdlEvents.h"
#include "desktop/platform/VirtualPad.h"
#include "desktop/render/RenderFixture.h"
#include "game/clocks/WorldTimer.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr double Step = 1.0 / 60;
constexpr int Frames = 300;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file of the data folder by name, with its text.
std::map<std::string, std::string> Files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadFile(entry.path());
    return files;
}

void Push(SDL_Event event) {
    SDL_PushEvent(&event);
}
void PushKey(SDL_Scancode code, bool down) {
    Push(desktop_test::Key(code, down));
}

class WindowSessionTest : public ::testing::Test {
protected:
    WindowSessionTest() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() /
               ("afterhours-window-" + std::to_string(::getpid()) + "-" + test->name());
        fs::remove_all(root);
        fs::create_directories(root / "data");
        play.scene = "Office";
        play.seed = 7;
        play.dataFolder = (root / "data").string();
        play.step = Step;
        play.seconds = Frames * static_cast<double>(static_cast<float>(Step));
    }
    ~WindowSessionTest() override { fs::remove_all(root); }

    // Plays and returns what the player printed, but for the wall time the run took.
    template <class Run>
    std::string Printed(Run run, int& status) {
        game::WorldTimer::ResetSceneCarryOver();
        ::testing::internal::CaptureStdout();
        status = run();
        std::fflush(stdout);
        return std::regex_replace(::testing::internal::GetCapturedStdout(), std::regex("real time [0-9.]+ s"),
                                  "real time - s");
    }

    fs::path root;
    app::PlayOptions play;
};

// What a person does over five seconds in the office: walks, looks round, presses E and F, clicks,
// plugs a pad in, pushes its stick and pulls the trigger, and pulls the pad out again mid-night.
void Person(std::uint64_t frame, std::optional<desktop_test::VirtualPad>& pad) {
    switch (frame) {
    case 10:
        PushKey(SDL_SCANCODE_W, true);
        break;
    case 40:
        PushKey(SDL_SCANCODE_W, false);
        break;
    case 45:
        for (int i = 0; i < 5; ++i)
            Push(desktop_test::Motion(160 + 7 * i, 90, 7, -2));
        break;
    case 60:
        PushKey(SDL_SCANCODE_E, true);
        break;
    case 61:
        PushKey(SDL_SCANCODE_E, false);
        break;
    case 70:
        PushKey(SDL_SCANCODE_F, true);
        break;
    case 72:
        PushKey(SDL_SCANCODE_F, false);
        break;
    case 80:
        Push(desktop_test::Button(SDL_BUTTON_LEFT, true, 100, 50));
        Push(desktop_test::Button(SDL_BUTTON_LEFT, false, 100, 50));
        break;
    case 100:
        pad.emplace();
        break;
    case 120:
        pad->SetAxis(SDL_CONTROLLER_AXIS_RIGHTX, 20000);
        break;
    case 130:
        pad->SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
        break;
    case 135:
        pad->Press(SDL_CONTROLLER_BUTTON_A, true);
        break;
    case 160:
        pad->Unplug();
        break;
    case 200:
        PushKey(SDL_SCANCODE_D, true);
        break;
    case 230:
        PushKey(SDL_SCANCODE_D, false);
        break;
    default:
        break;
    }
}

TEST_F(WindowSessionTest, ARecordedWindowSessionReplaysHeadlessIntoTheSameRun) {
    // Closing the window would unload the GL driver, and the leak checker could then not place what the
    // driver keeps for the process.
    rendertest::KeepDriverLoaded();
    const fs::path recording = root / "session.input";
    std::optional<desktop_test::VirtualPad> pad;
    app::WindowOptions window;
    window.width = 320;
    window.height = 180;
    window.visible = false;
    window.paced = false;
    window.fixedStep = true;
    window.sound = false; // a device's lines would be the window's alone
    window.record = recording.string();
    window.beforeFrame = [&pad](std::uint64_t frame) { Person(frame, pad); };
    int status = -1;
    ::testing::internal::CaptureStderr();
    const std::string inWindow = Printed([&] { return app::PlayInWindow(play, window); }, status);
    const std::string told = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(status, 0) << inWindow;
    pad.reset();
    EXPECT_NE(told.find(app::ReplayCommand({app::RunningProgram(), "Office", recording.string(), play.seconds,
                                            play.step, (root / "data").string(), 7})),
              std::string::npos)
        << "the hint gives the whole command of the replay below:\n"
        << told;
    const std::map<std::string, std::string> windowFiles = Files(root / "data");

    const std::string script = ReadFile(recording);
    for (const char* action :
         {"\"screen\":[320,180]", "\"key\":\"W\"", "\"mousePosition\"", "\"mouseButton\"",
          "\"device\":\"Gamepad\",\"present\":true", "\"stick\":\"Right\"", "\"trigger\":\"Left\"",
          "\"gamepad\":\"South\"", "\"device\":\"Gamepad\",\"present\":false"})
        EXPECT_NE(script.find(action), std::string::npos) << action << " in\n" << script;
    EXPECT_NE(inWindow.find("summary: scene Office, 300 frames"), std::string::npos) << inWindow;
    EXPECT_NE(inWindow.find("[Interact] Press detected"), std::string::npos)
        << "the E key reached the player";

    fs::remove_all(root / "data");
    fs::create_directories(root / "data");
    play.inputScript = recording.string();
    const std::string headless = Printed([&] { return app::Play(play); }, status);
    ASSERT_EQ(status, 0) << headless;
    EXPECT_EQ(headless, inWindow);
    EXPECT_EQ(Files(root / "data"), windowFiles);
}

TEST_F(WindowSessionTest, AWindowThatCannotOpenIsExitStatusTwoAndWritesNothing) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    app::WindowOptions window;
    window.visible = false;
    int status = -1;
    Printed([&] { return app::PlayInWindow(play, window); }, status);
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(fs::is_empty(root / "data"));
}

} // namespace

namespace {

TEST_F(WindowSessionTest, TheGamesQuitClosesTheWindowAfterTheFrame) {
    // Closing the window would unload the GL driver, and the leak checker could then not place what the
    // driver keeps for the process.
    rendertest::KeepDriverLoaded();
    const fs::path script = root / "quit.input";
    std::ofstream(script) << R"([{"t": 0.5, "click": "Canvas/Quit"}])";
    play.scene = "NewMainMenu";
    play.inputScript = script.string();
    app::WindowOptions window;
    window.width = 320;
    window.height = 180;
    window.visible = false;
    window.paced = false;
    window.fixedStep = true;
    window.sound = false;
    int status = -1;
    const std::string printed = Printed([&] { return app::PlayInWindow(play, window); }, status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(printed.find("summary: scene NewMainMenu, 31 frames"), std::string::npos) << printed;
    EXPECT_NE(printed.find("summary: files"), std::string::npos)
        << "the orderly end, which writes the preferences";
}

} // namespace

namespace {

void PushWindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    Push(e);
}

// Away from the window (focus lost, or minimised), the game holds still and goes on when the window is
// back; the pointer first seen is placed in the window's real height.
TEST_F(WindowSessionTest, TheGameHoldsWhileTheWindowIsAwayAndThePointerIsPlacedFromTheFirstFrame) {
    rendertest::KeepDriverLoaded();
    const fs::path recording = root / "away.input";
    play.seconds = 60 * static_cast<double>(static_cast<float>(Step));
    app::WindowOptions window;
    window.width = 320;
    window.height = 180;
    window.visible = false;
    window.paced = false;
    window.fixedStep = true;
    window.sound = false;
    window.record = recording.string();
    std::uint64_t shown = 0;
    window.beforeFrame = [&shown](std::uint64_t frame) {
        shown = frame + 1;
        if (frame == 0) Push(desktop_test::Motion(100, 30));
        if (frame == 10) PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        if (frame == 15) PushKey(SDL_SCANCODE_W, true); // sent while away: played on return
        if (frame == 30) PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        if (frame == 40) PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
        if (frame == 50) PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    };
    int status = -1;
    const std::string printed = Printed([&] { return app::PlayInWindow(play, window); }, status);
    ASSERT_EQ(status, 0) << printed;
    EXPECT_NE(printed.find("summary: scene Office, 60 frames"), std::string::npos) << printed;
    EXPECT_EQ(shown, 60u + 20 + 10) << "twenty frames away unfocused and ten minimised";

    const std::string script = ReadFile(recording);
    EXPECT_NE(script.find("\"mousePosition\":[100.0,150.0]"), std::string::npos) << script;
    // The key went down in the first frame played after the focus came back: frame 10 of the game.
    EXPECT_NE(script.find("{\"t\":0.1666666"), std::string::npos) << script;
    EXPECT_NE(script.find("\"key\":\"W\",\"down\":true"), std::string::npos) << script;
}

} // namespace
