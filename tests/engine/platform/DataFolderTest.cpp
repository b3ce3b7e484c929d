#include "engine/platform/DataFolder.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::DataFolder;

class DataFolderTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep test processes running side by side out of each
        // other's files. A process id can come round again, so whatever is found under that path
        // is removed first.
        base = fs::temp_directory_path() / ("afterhours-" + std::to_string(::getpid()) + "-" + test->name());
        fs::remove_all(base);
        fs::create_directories(base);
        // Only the path is set here. The round trip test relies on the folder not existing yet,
        // and tests that place files in it by hand create it themselves.
        root = base / "data";
    }
    void TearDown() override {
        // Runs even after a failed ASSERT has left the test body early, so a hook that refuses
        // renames can't leak into the next test.
        DataFolder::SetBeforeRenameHookForTests({});
        fs::remove_all(base);
    }

    // The stream is a temporary, so the file is flushed and closed by the end of the statement.
    // The parent folder must already exist, since a stream doesn't create one.
    static void Touch(const fs::path& path, const std::string& text = "x") { std::ofstream(path) << text; }

    // Directory iteration has no defined order, hence the sort before comparing. Dot files and
    // subfolders are listed too, which is how a stray temporary file shows up. A missing folder
    // throws.
    static std::vector<std::string> Names(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path base;
    fs::path root;
};

TEST_F(DataFolderTest, WriteReadExistsDeleteRoundTrip) {
    DataFolder folder(root);
    EXPECT_FALSE(fs::exists(root)) << "made on first write only";
    EXPECT_FALSE(folder.Exists("save.json"));

    ASSERT_TRUE(folder.Write("save.json", "{\"a\":1}"));
    EXPECT_TRUE(folder.Exists("save.json"));
    EXPECT_EQ(folder.Read("save.json"), "{\"a\":1}");
    EXPECT_EQ(folder.PathOf("save.json"), root / "save.json");

    // An empty file reads back as an empty string, which differs from the nullopt given for a
    // missing file further down.
    ASSERT_TRUE(folder.Write("save.json", "")); // replaces, down to nothing
    EXPECT_EQ(folder.Read("save.json"), "");

    const std::string big(100000, 'z'); // more than one read buffer
    ASSERT_TRUE(folder.Write("save.json", big));
    EXPECT_EQ(folder.Read("save.json"), big);

    ASSERT_TRUE(folder.Rename("save.json", "moved.json"));
    EXPECT_FALSE(folder.Exists("save.json"));
    EXPECT_EQ(folder.Read("moved.json"), big);

    ASSERT_TRUE(folder.Delete("moved.json"));
    EXPECT_FALSE(folder.Exists("moved.json"));
    EXPECT_TRUE(folder.Delete("moved.json")) << "deleting a missing file is ok";
    EXPECT_EQ(Names(root), std::vector<std::string>{}) << "no temporary file stays behind";

    std::string error;
    EXPECT_EQ(folder.Read("moved.json", &error), std::nullopt);
    EXPECT_NE(error.find("moved.json"), std::string::npos) << error;
}

TEST_F(DataFolderTest, WriteAbandonedBeforeRenameKeepsTheOldFile) {
    DataFolder folder(root);
    ASSERT_TRUE(folder.Write("save.json", "old"));

    fs::path temp;
    // The hook gets the path of the finished temporary file, and returning false stops the write
    // before the rename, as a crash at that moment would. The path is captured by reference, so
    // the hook must not run once this test's locals are gone.
    DataFolder::SetBeforeRenameHookForTests([&temp](const fs::path& path) {
        temp = path;
        return false;
    });
    const engine::IoResult crashed = folder.Write("save.json", "new");
    EXPECT_FALSE(crashed);
    EXPECT_NE(crashed.error, "");
    // The temporary file sits beside its target, which keeps the rename within one file system,
    // where it can replace the old file in a single step.
    EXPECT_EQ(temp.parent_path(), root);
    EXPECT_TRUE(fs::exists(temp)) << "the crash leaves its temporary file";
    EXPECT_EQ(folder.Read("save.json"), "old");

    DataFolder::SetBeforeRenameHookForTests({});
    // The leftover from the abandoned write is still in the folder here and must not get in the
    // way of a new one.
    ASSERT_TRUE(folder.Write("save.json", "newer"));
    EXPECT_EQ(folder.Read("save.json"), "newer");
}

// A pid that is surely not running: a child that has ended and been reaped.
long EndedPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(DataFolderTest, OnlyTempFilesOfEndedProcessesOrStaleOnesAreRemovedOnOpening) {
    fs::create_directories(root);
    const std::string dead = std::to_string(EndedPid()), live = std::to_string(::getpid());
    const std::string ended = ".save.json.tmp-" + dead + "-4", ended2 = ".a.tmp-" + dead + "-0",
                      running = ".save.json.tmp-" + live + "-7", stale = ".old.json.tmp-" + live + "-1",
                      running2 = ".a.tmp-" + live + "-0";
    for (const std::string& name :
         {ended, ended2, running, stale, running2, std::string("save.json"),
          std::string(".save.json.tmp-x-1"), std::string("save.json.tmp-1-2"),
          std::string(".save.json.tmp-1-"), std::string(".hidden"), std::string(".tmp-1-2")})
        Touch(root / name);
    // Untouched for longer than any write takes: left by an earlier process of a reused pid.
    fs::last_write_time(root / stale, fs::file_time_type::clock::now() -
                                          std::chrono::seconds(long(DataFolder::StaleTempSeconds) + 60));
    fs::create_directories(root / (".dir.tmp-" + dead + "-2")); // not a file: left alone

    engine::LogCapture log;
    DataFolder folder(root);
    std::vector<std::string> kept{running2,
                                  ".dir.tmp-" + dead + "-2",
                                  ".hidden",
                                  ".save.json.tmp-1-",
                                  running,
                                  ".save.json.tmp-x-1",
                                  ".tmp-1-2",
                                  "save.json",
                                  "save.json.tmp-1-2"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Names(root), kept);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 3);
}

TEST_F(DataFolderTest, NamesThatCouldLeaveTheFolderAreRefused) {
    fs::create_directories(root);
    Touch(base / "outside.json", "keep");
    DataFolder folder(root);
    const std::string names[] = {"",    ".",    "..",       "../outside.json",      "/tmp/x",
                                 "a/b", "a\\b", "sub/../x", std::string("a\0b", 3), ".save.json.tmp-1-2"};
    for (const std::string& name : names) {
        const engine::IoResult written = folder.Write(name, "bad");
        EXPECT_FALSE(written) << name;
        EXPECT_NE(written.error, "") << name;
        EXPECT_FALSE(folder.Delete(name)) << name;
        EXPECT_FALSE(folder.Rename(name, "ok.json")) << name;
        EXPECT_FALSE(folder.Rename("ok.json", name)) << name;
        EXPECT_FALSE(folder.Exists(name)) << name;
        std::string error;
        EXPECT_EQ(folder.Read(name, &error), std::nullopt) << name;
        EXPECT_NE(error, "") << name;
    }
    EXPECT_EQ(Names(root), std::vector<std::string>{});
    EXPECT_EQ(Names(base), (std::vector<std::string>{"data", "outside.json"}));
}

TEST_F(DataFolderTest, DotsInsideANameAreAPlainName) {
    DataFolder folder(root);
    for (const char* name : {"night..wav", "x..y", "...", ".hidden"}) {
        ASSERT_TRUE(folder.Write(name, "ok")) << name;
        EXPECT_EQ(folder.Read(name), "ok") << name;
    }
    EXPECT_EQ(Names(base), std::vector<std::string>{"data"});
}

TEST_F(DataFolderTest, FailedWriteLeavesNoTempFileAndReportsTheTarget) {
    DataFolder folder(root);
    fs::create_directories(root / "taken.json");
    const engine::IoResult written = folder.Write("taken.json", "x");
    EXPECT_FALSE(written);
    EXPECT_NE(written.error.find("taken.json"), std::string::npos) << written.error;
    EXPECT_EQ(Names(root), std::vector<std::string>{"taken.json"});
    EXPECT_FALSE(folder.Exists("taken.json")) << "a folder is not a file";
    EXPECT_EQ(folder.Read("taken.json"), std::nullopt);

    // A pipe at a path the user named stays a pipe.
    ASSERT_EQ(::mkfifo((base / "pipe").c_str(), 0600), 0);
    const engine::IoResult piped = engine::WriteFileAt(base / "pipe", "x");
    EXPECT_FALSE(piped);
    EXPECT_NE(piped.error.find("not a regular file"), std::string::npos) << piped.error;
    EXPECT_TRUE(fs::is_fifo(base / "pipe"));

    // The data folder path itself taken by a file.
    Touch(base / "file");
    DataFolder blocked(base / "file");
    EXPECT_FALSE(blocked.Write("save.json", "x"));
}

// What a hostile or careless path can be, for every file the programs read.
enum class Bad { Folder, LinkToDevZero, Fifo, HugeSparse, OverTheBound, Missing };

// Makes `path` one of the bad cases; `bound` is the reader's limit in bytes.
void MakeBadFile(const fs::path& path, Bad kind, std::size_t bound) {
    switch (kind) {
    case Bad::Folder:
        fs::create_directories(path);
        break;
    case Bad::LinkToDevZero:
        fs::create_symlink("/dev/zero", path);
        break;
    case Bad::Fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
    case Bad::HugeSparse:
        std::ofstream(path) << "x";
        fs::resize_file(path, std::uintmax_t(1) << 30);
        break;
    case Bad::OverTheBound:
        std::ofstream(path) << std::string(bound + 1, '[');
        break;
    case Bad::Missing:
        break;
    }
}

TEST_F(DataFolderTest, ReadsOnlyARegularFileWithinTheBoundAndSaysWhy) {
    struct Case {
        Bad kind;
        const char* reason;
    };
    const Case cases[] = {
        {Bad::Folder, "not a regular file"}, {Bad::LinkToDevZero, "not a regular file"},
        {Bad::Fifo, "not a regular file"},   {Bad::HugeSparse, "larger than 4096 bytes"},
        {Bad::OverTheBound, "larger than"},  {Bad::Missing, "No such file"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path path = base / ("bad" + std::to_string(n++));
        MakeBadFile(path, c.kind, 4096);
        std::string error;
        EXPECT_EQ(engine::ReadFileAt(path, 4096, &error), std::nullopt) << path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    }
    Touch(base / "fits", std::string(4096, 'a'));
    EXPECT_EQ(engine::ReadFileAt(base / "fits", 4096), std::string(4096, 'a'));
}

TEST_F(DataFolderTest, APendingFileAppearsWholeOnCommitAndNotAtAllWithout) {
    fs::create_directories(root);
    std::string error;
    {
        std::optional<engine::PendingFile> file = engine::PendingFile::Create(root / "long.wav", error);
        ASSERT_TRUE(file) << error;
        file->Append("HEAD....");
        file->Append("body");
        EXPECT_FALSE(fs::exists(root / "long.wav")) << "nothing at the target before the commit";
        EXPECT_EQ(file->TempPath().parent_path(), root);
        file->WriteAt(4, "1234");
        ASSERT_TRUE(file->Commit());
    }
    EXPECT_EQ(DataFolder(root).Read("long.wav"), "HEAD1234body");
    {
        std::optional<engine::PendingFile> dropped = engine::PendingFile::Create(root / "long.wav", error);
        ASSERT_TRUE(dropped);
        dropped->Append("lost");
    }
    EXPECT_EQ(Names(root), std::vector<std::string>{"long.wav"}) << "dropped: its temporary file is gone";
    EXPECT_EQ(DataFolder(root).Read("long.wav"), "HEAD1234body");

    EXPECT_TRUE(engine::ProbeWritableFolder(root));
    EXPECT_EQ(Names(root), std::vector<std::string>{"long.wav"}) << "the probe leaves nothing";
    const engine::IoResult missing = engine::ProbeWritableFolder(base / "none");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("none"), std::string::npos) << missing.error;
    EXPECT_FALSE(engine::ProbeWritableFolder(root / "long.wav")) << "a file is not a folder";
}

TEST(DataFolderDefaultRoot, FollowsXdgThenHomeThenCurrentFolder) {
    struct Case {
        const char* dataHome;
        const char* home;
        fs::path expected;
    };
    // A relative or empty data home counts as unset and falls through to the home folder:
    // "relative" with "/home/u" gives "/home/u/.local/share/afterhours". With neither variable
    // set, the result is relative to the current folder.
    const Case cases[] = {
        {"/xdg", "/home/u", "/xdg/afterhours"},
        {"relative", "/home/u", "/home/u/.local/share/afterhours"},
        {"", "/home/u", "/home/u/.local/share/afterhours"},
        {nullptr, "/home/u", "/home/u/.local/share/afterhours"},
        {nullptr, nullptr, "./afterhours-data"},
    };
    // Copies the value, since the pointer from getenv may become invalid once setenv or unsetenv
    // runs. An unset variable gives nullopt, which keeps it apart from one set to an empty string.
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    // Null removes the variable, while "" sets it to an empty value; the cases need both.
    const auto set = [](const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    };
    const auto dataHome = saved("XDG_DATA_HOME");
    const auto home = saved("HOME");
    for (const Case& c : cases) {
        set("XDG_DATA_HOME", c.dataHome);
        set("HOME", c.home);
        // EXPECT rather than ASSERT, so a failing case doesn't return early and skip restoring the
        // environment.
        EXPECT_EQ(DataFolder::DefaultRoot(), c.expected) << (c.dataHome ? c.dataHome : "(unset)");
    }
    set("XDG_DATA_HOME", dataHome ? dataHome->c_str() : nullptr);
    set("HOME", home ? home->c_str() : nullptr);
}

} // namespace
