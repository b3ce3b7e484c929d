// The program's files as a user meets them, each run a process of its own: two runs writing into one
// folder at once keep each other's files, every bad output, data folder or input is refused at the start
// with one message before anything plays, and a long sound recording costs no memory.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// One run of the program, its output in files of `folder`.
class Program {
public:
    struct Result {
        int status = -1; // the exit status; -1 when killed
        std::string out;
        std::string err;
        long peakKilobytes = 0; // resident
    };

    // `environment` entries are "NAME=value" to set and "-NAME" to unset.
    Program(const fs::path& folder, std::string name, std::vector<std::string> arguments,
            std::vector<std::string> environment = {})
        : out(folder / (name + ".out")), err(folder / (name + ".err")) {
        arguments.insert(arguments.begin(), AFTERHOURS_PROGRAM);
        pid = ::fork();
        if (pid != 0) return;
        for (const std::string& entry : environment) {
            if (entry.starts_with('-'))
                ::unsetenv(entry.c_str() + 1);
            else
                ::putenv(const_cast<char*>(entry.c_str()));
        }
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }

    Result Wait() {
        Result result;
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = ReadAll(out);
        result.err = ReadAll(err);
        result.peakKilobytes = usage.ru_maxrss;
        return result;
    }

private:
    fs::path out, err;
    pid_t pid = -1;
};

class ProgramFilesTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "afterhours-programs-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        fs::create_directories(Data());
        fs::create_directories(Out());
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path Data() const { return root / "data"; }
    fs::path Out() const { return root / "out"; }

    std::vector<std::string> Entries(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root;
};

constexpr std::uintmax_t WavBytesPerSecond = 48000 * 2 * 2;

TEST_F(ProgramFilesTest, TwoRunsWritingIntoOneFolderAtOnceKeepBothFiles) {
    // A long recording is a temporary file in the folder for the whole run; the short runs' writes into
    // the same folder must leave it be.
    Program longRun(root, "long",
                    {"play", "Office", "--headless", "--seconds", "120", "--step", "0.1", "--data",
                     (root / "data-long").string(), "--audio-out", (Out() / "long.wav").string()});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // The run's writability probe comes and goes first; wait for the recording itself.
    const auto recording = [&] {
        for (const std::string& name : Entries(Out()))
            if (name.starts_with(".long.wav") || name == "long.wav") return true;
        return false;
    };
    while (!recording() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(recording()) << "the long run's recording in progress";
    Program shortRun(root, "short",
                     {"play", "Office", "--headless", "--seconds", "2", "--step", "0.1", "--data",
                      (root / "data-short").string(), "--audio-out", (Out() / "short.wav").string()});
    Program shot(root, "shot",
                 {"screenshot", "Office", "--size", "64x36", "--out", (Out() / "shot.png").string()},
                 {"ASAN_OPTIONS=detect_leaks=0"}); // the GL driver's own, unloaded at exit
    const Program::Result shortResult = shortRun.Wait(), shotResult = shot.Wait();
    const Program::Result longResult = longRun.Wait();
    EXPECT_EQ(shortResult.status, 0) << shortResult.err;
    EXPECT_EQ(shotResult.status, 0) << shotResult.err;
    ASSERT_EQ(longResult.status, 0) << longResult.err;
    EXPECT_EQ(Entries(Out()), (std::vector<std::string>{"long.wav", "short.wav", "shot.png"}));
    EXPECT_EQ(fs::file_size(Out() / "long.wav"), 44 + 120 * WavBytesPerSecond);
    EXPECT_EQ(fs::file_size(Out() / "short.wav"), 44 + 2 * WavBytesPerSecond);
}

TEST_F(ProgramFilesTest, ABadFileIsRefusedAtTheStartWithOneMessageBeforeAnythingPlays) {
    std::ofstream(Data() / "worldsave.json") << R"({"day": 2})";
    std::ofstream(root / "file") << "x";
    fs::create_directories(root / "folder");
    fs::create_symlink("/dev/zero", root / "zero.input");
    const std::string data = Data().string(), out = Out().string();
    // A window run refuses before the window opens: the offscreen driver stands in for the display.
    const std::string window = "SDL_VIDEODRIVER=offscreen";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string message; // a part of the one message
        std::vector<std::string> environment = {};
    };
    const Case cases[] = {
        {"SoundOverTheSave",
         {"play", "--headless", "--data", data, "--audio-out", data + "/worldsave.json"},
         "inside the data folder"},
        {"RecordingIntoTheData",
         {"play", "--data", data, "--record", data + "/night.input"},
         "inside the data folder",
         {window}},
        {"RecordingAndSoundOneFile",
         {"play", "--data", data, "--record", out + "/x.wav", "--audio-out", out + "/x.wav"},
         "is also the file of",
         {window}},
        {"SoundOverADevice",
         {"play", "--headless", "--data", data, "--audio-out", "/dev/null"},
         "not a regular file"},
        {"SoundIntoAReadOnlyFolder",
         {"play", "--headless", "--data", data, "--audio-out", "/proc/self/x.wav"},
         "cannot write files in"},
        {"RecordingIntoAReadOnlyFolder",
         {"play", "--data", data, "--record", "/proc/self/x.input"},
         "cannot write files in",
         {window}},
        {"ScreenshotIntoAReadOnlyFolder",
         {"screenshot", "Office", "--data", data, "--out", "/proc/self/x.png"},
         "cannot write files in"},
        {"ScreenshotOverItsInput",
         {"screenshot", "Office", "--data", data, "--input", out + "/x.input", "--out", out + "/x.input"},
         "is the file --input reads"},
        {"DataFolderIsAFile", {"play", "--headless", "--data", (root / "file").string()}, "is not a folder"},
        {"DataFolderReadOnly", {"play", "--headless", "--data", "/proc/self/data"}, "takes no saves"},
        {"EmptySoundPath", {"play", "--headless", "--data", data, "--audio-out", ""}, "empty path"},
        {"EmptyRecordingPath", {"play", "--data", data, "--record", ""}, "empty path", {window}},
        {"InputIsAFolder",
         {"play", "--headless", "--data", data, "--input", (root / "folder").string()},
         "not a regular file"},
        {"InputIsDevZero",
         {"play", "--headless", "--data", data, "--input", (root / "zero.input").string()},
         "not a regular file"},
        {"NoDisplayServer",
         {"play", "--data", data, "--seconds", "5"},
         "no display can be opened (DISPLAY=:98)",
         {"DISPLAY=:98", "-WAYLAND_DISPLAY", "-SDL_VIDEODRIVER", "XDG_RUNTIME_DIR=" + root.string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program::Result run = Program(root, c.name, c.arguments, c.environment).Wait();
        EXPECT_EQ(run.status, 2) << run.err;
        std::size_t messages = 0;
        for (std::size_t at = 0; (at = run.err.find("afterhours: ", at)) != std::string::npos; ++at)
            ++messages;
        EXPECT_EQ(messages, 1u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("summary"), std::string::npos) << "nothing played: " << run.out;
        EXPECT_EQ(ReadAll(Data() / "worldsave.json"), R"({"day": 2})");
        EXPECT_EQ(Entries(Data()), std::vector<std::string>{"worldsave.json"});
        EXPECT_EQ(Entries(Out()), std::vector<std::string>{});
    }
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
        ++count;
    return count;
}

TEST_F(ProgramFilesTest, EachFaultIsOneMessage) {
    // A scene that does not load: its error line, and nothing more about it.
    fs::copy(fs::path(AFTERHOURS_SOURCE_DIR) / "scenes", root / "scenes", fs::copy_options::recursive);
    std::ofstream(root / "scenes" / "Office.json") << "{ broken";
    const std::string scenes = "AFTERHOURS_SCENES=" + (root / "scenes").string();
    const std::vector<std::vector<std::string>> commands = {
        {"play", "Office", "--headless", "--data", Data().string()},
        {"screenshot", "Office", "--data", Data().string(), "--out", (Out() / "x.png").string()},
        {"bake", "Office"},
        {"generate", "--scene", "Office", "--out", (Out() / "x.json").string()},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command.front());
        Program::Result run =
            Program(root, command.front(), command, {scenes, "ASAN_OPTIONS=detect_leaks=0"}).Wait();
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(Occurrences(run.out + run.err, "Office.json"), 1u) << run.out << run.err;
    }

    // No sound card: the game's one warning, not the sound libraries' own lines before it.
    Program::Result window = Program(root, "window", {"play", "--data", Data().string(), "--seconds", "0.2"},
                                     {"SDL_VIDEODRIVER=offscreen", "ASAN_OPTIONS=detect_leaks=0"})
                                 .Wait();
    EXPECT_EQ(window.status, 0) << window.err;
    const std::string printed = window.out + window.err;
    EXPECT_LE(Occurrences(printed, "No sound"), 1u) << printed;
    for (const char* library : {"ALSA lib", "AL lib", "[ALSOFT]"})
        EXPECT_EQ(Occurrences(printed, library), 0u) << printed;
}

TEST_F(ProgramFilesTest, ThirtyMinutesOfSoundCostNoMoreMemoryThanTenSeconds) {
    // The sanitizer's quarantine of freed memory would grow with the length of the run on its own.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = "ASAN_OPTIONS=" + std::string(asan ? asan : "") +
                                ":quarantine_size_mb=4:thread_local_quarantine_size_kb=64";
    const auto record = [&](const char* seconds) {
        const fs::path file = Out() / (std::string(seconds) + ".wav");
        Program::Result run = Program(root, seconds,
                                      {"play", "Office", "--headless", "--seconds", seconds, "--step", "0.1",
                                       "--data", Data().string(), "--audio-out", file.string()},
                                      {options})
                                  .Wait();
        EXPECT_EQ(run.status, 0) << run.err;
        // Within a frame: the frames' float steps add up to the length give or take one.
        EXPECT_NEAR(double(fs::file_size(file)), 44 + std::stod(seconds) * WavBytesPerSecond,
                    0.1 * WavBytesPerSecond);
        return run.peakKilobytes;
    };
    const long shortPeak = record("10");
    const long longPeak = record("1800");
    // Kept in memory, 30 minutes of samples are 330 MB, and twice that while they were written.
    std::printf("[memory] peak resident %ld KB for 10 s of sound, %ld KB for 1800 s\n", shortPeak, longPeak);
    EXPECT_LT(longPeak - shortPeak, 32 * 1024)
        << "peak resident kilobytes: " << shortPeak << " for 10 s, " << longPeak << " for 1800 s";
}

} // namespace
