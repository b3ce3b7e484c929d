// Kills the game's save cycles with SIGKILL at random moments and checks, after every kill, that each
// file the game writes is its old or its new version and reads back as a record.
#include "reliability/SaveCycles.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace reliability {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 1000;
constexpr int kCalibrationCycles = 3;

struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "afterhours-crash-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
    fs::path path;
};

// One run of the writer: started, killed at a random moment, its reports gathered.
class Writer {
public:
    // A child of this process runs the cycles: it starts in a few milliseconds, where a fresh program
    // under the sanitizers takes a fifth of a second, and there are a thousand of them.
    Writer(const fs::path& folder, const Versions& start, long cycles = 0) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            // The child never returns into the test framework.
            ::close(fds[0]);
            int status = 3;
            try {
                status = RunSaveCycles(folder, start, fds[1], cycles);
            } catch (...) {
            }
            ::_exit(status);
        }
        ::close(fds[1]);
        output = fds[0];
    }
    ~Writer() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (output >= 0) ::close(output);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool Started() const { return pid > 0 && output >= 0; }

    // Reads reports until the writer says it is ready (false when it ended first).
    bool WaitReady() {
        while (text.find("ready\n") == std::string::npos)
            if (!ReadSome(-1)) return false;
        return true;
    }

    // Lets it write for `delay`, reading its reports meanwhile, then kills it and reads the rest.
    // Returns the exit status as waitpid gives it.
    int KillAfter(std::chrono::microseconds delay) {
        const auto deadline = std::chrono::steady_clock::now() + delay;
        for (auto now = std::chrono::steady_clock::now(); now < deadline;
             now = std::chrono::steady_clock::now()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
            if (!ReadSome(static_cast<int>(left))) break;
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        while (ReadSome(-1)) {
        }
        return status;
    }

    // Waits for a writer with a bounded number of cycles to end; its exit status as waitpid gives it.
    int Wait() {
        while (ReadSome(-1)) {
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }

    // The last write count reported per file.
    Versions Reported() const {
        Versions reported;
        std::istringstream lines(text);
        std::string name;
        long n = 0;
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            if (words >> name >> n) reported[name] = n;
        }
        return reported;
    }

private:
    // False at end of output; a timeout of 0 or more returns true when nothing came in that time.
    bool ReadSome(int timeoutMs) {
        pollfd wait{output, POLLIN, 0};
        const int ready = ::poll(&wait, 1, timeoutMs < 0 ? -1 : timeoutMs);
        if (ready == 0) return true;
        if (ready < 0) return errno == EINTR;
        char buffer[4096];
        const ssize_t count = ::read(output, buffer, sizeof buffer);
        if (count < 0) return errno == EINTR;
        if (count == 0) return false;
        text.append(buffer, static_cast<std::size_t>(count));
        return true;
    }

    pid_t pid = -1;
    int output = -1;
    std::string text;
};

struct FolderState {
    int temporaryFiles = 0;
    std::vector<std::string> keptAside; // "<file>.corrupt..." files: a reader found a file unusable
};

FolderState Inspect(const fs::path& folder) {
    FolderState state;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp-") != std::string::npos) ++state.temporaryFiles;
        if (name.find(".corrupt") != std::string::npos) state.keptAside.push_back(name);
    }
    return state;
}

// Which write the file holds: `last` (the last one reported) or the one after it; -1 when neither.
long MatchVersion(const ReadBack& back, std::string_view fileName, long last) {
    for (const long n : {last, last + 1}) {
        const std::string expected = ExpectedRecord(fileName, n);
        if (back.missing && n == 0) return n;
        if (back.ok && back.record == expected) return n;
    }
    return -1;
}

// How long one cycle of writes takes on this machine's disk, so that the kills spread over whole cycles.
std::chrono::microseconds CycleTime() {
    TempFolder scratch;
    Writer writer(scratch.path, {}, kCalibrationCycles);
    if (!writer.Started() || !writer.WaitReady()) return {};
    const auto begin = std::chrono::steady_clock::now();
    writer.Wait();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin) /
           kCalibrationCycles;
}

TEST(SaveCrashSafety, EveryFileIsTheOldOrTheNewVersionAfterEachOfAThousandKills) {
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());

    // Kills land anywhere in the first cycle and a half after the writer is ready.
    const auto cycle = CycleTime();
    const long window = std::clamp<long>(3 * cycle.count() / 2, 2000, 100000);
    std::mt19937 random(16);
    std::uniform_int_distribution<long> delay(0, window);
    Versions onDisk;
    long writes = 0;
    int killedMidWrite = 0;
    int survived = 0;
    for (int kill = 1; kill <= kKills; ++kill) {
        Writer writer(folder.path, onDisk);
        ASSERT_TRUE(writer.Started()) << "cannot start the writer";
        ASSERT_TRUE(writer.WaitReady()) << "kill " << kill << ": the writer ended before it was ready";
        const int status = writer.KillAfter(std::chrono::microseconds(delay(random)));
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "kill " << kill << ": the writer ended by itself, status " << status;

        const Versions reported = writer.Reported();
        const engine::LogCapture quiet; // reading removes the unfinished write, with a warning
        const FolderState state = Inspect(folder.path);
        EXPECT_TRUE(state.keptAside.empty())
            << "kill " << kill << ": a reader kept " << state.keptAside.front() << " aside";
        EXPECT_LE(state.temporaryFiles, 1) << "kill " << kill;
        if (state.temporaryFiles > 0) ++killedMidWrite;

        bool allGood = state.keptAside.empty();
        for (const std::string& fileName : SavedFileNames()) {
            const auto found = reported.find(fileName);
            const long last = found != reported.end() ? found->second : onDisk[fileName];
            const ReadBack back = ReadSavedFile(folder.path, fileName);
            const long version = MatchVersion(back, fileName, last);
            if (version < 0) {
                ADD_FAILURE() << "kill " << kill << ": " << fileName << " is neither write " << last
                              << " nor write " << last + 1 << ": "
                              << (back.missing ? "missing"
                                  : back.ok    ? back.record
                                               : back.error);
                allGood = false;
                continue;
            }
            writes += version - onDisk[fileName];
            onDisk[fileName] = version;
        }
        if (!allGood) break;
        ++survived;
    }
    std::cout << "[crash safety] kills survived: " << survived << " of " << kKills << " (" << writes
              << " writes of " << SavedFileNames().size() << " files, " << killedMidWrite
              << " kills with a write in flight; kills within " << window / 1000.0
              << " ms of the start, a cycle " << cycle.count() / 1000.0 << " ms)" << std::endl;
    EXPECT_EQ(survived, kKills);
}

} // namespace
} // namespace reliability
