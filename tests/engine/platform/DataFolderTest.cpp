/*
 * Exercises DataFolder against real files: single-file writes, reads, renames and deletes, the
 * clean-up done when a folder is opened, the refusal of unsuitable names, and the choice of the
 * default root. The fixture gives a test its own scratch folder and names a data folder inside it,
 * which the test or the first write then creates. The hook that runs before a rename is static
 * state shared by all DataFolder objects, so tear-down resets it. The default root test works
 * without the fixture and changes the process environment instead, restoring it at the end.
 */
#include "engine/platform/DataFolder.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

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

TEST_F(DataFolderTest, LeftoverTempFilesAreRemovedOnOpening) {
    fs::create_directories(root);
    // Only the first two names have the full shape: a dot, a name, ".tmp-", digits, a dash,
    // digits. The others each miss one part, such as "x" in place of digits, no leading dot, no
    // last number, or nothing before ".tmp-".
    for (const char* name : {".save.json.tmp-123-4", ".a.tmp-1-0", "save.json", ".save.json.tmp-x-1",
                             "save.json.tmp-1-2", ".save.json.tmp-1-", ".hidden", ".tmp-1-2"})
        Touch(root / name);
    fs::create_directories(root / ".dir.tmp-1-2"); // not a file: left alone

    // The capture has to be in place before the folder is opened, because the removal and its
    // warnings happen in the constructor.
    engine::LogCapture log;
    DataFolder folder(root);
    EXPECT_EQ(Names(root),
              (std::vector<std::string>{".dir.tmp-1-2", ".hidden", ".save.json.tmp-1-", ".save.json.tmp-x-1",
                                        ".tmp-1-2", "save.json", "save.json.tmp-1-2"}));
    // Two files were removed, and two warnings are expected.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 2);
}

TEST_F(DataFolderTest, NamesThatCouldLeaveTheFolderAreRefused) {
    fs::create_directories(root);
    // This is the file that "../outside.json" would reach from the data folder.
    Touch(base / "outside.json", "keep");
    DataFolder folder(root);
    // The explicit length 3 keeps the zero byte inside the name; without it the string would end
    // after "a". The last name is shaped like a temporary file, so a save under it would be
    // deleted at the next opening. "x..y" shows that two dots are refused even in the middle of a
    // name.
    const std::string names[] = {"",
                                 ".",
                                 "..",
                                 "../outside.json",
                                 "/tmp/x",
                                 "a/b",
                                 "a\\b",
                                 "sub/../x",
                                 "x..y",
                                 std::string("a\0b", 3),
                                 ".save.json.tmp-1-2"};
    for (const std::string& name : names) {
        const engine::IoResult written = folder.Write(name, "bad");
        EXPECT_FALSE(written) << name;
        EXPECT_NE(written.error, "") << name;
        EXPECT_FALSE(folder.Delete(name)) << name;
        EXPECT_FALSE(folder.Rename(name, "ok.json")) << name;
        // Rename has to check both of its names, so the refused one is tried as source and as
        // target.
        EXPECT_FALSE(folder.Rename("ok.json", name)) << name;
        EXPECT_FALSE(folder.Exists(name)) << name;
        std::string error;
        EXPECT_EQ(folder.Read(name, &error), std::nullopt) << name;
        EXPECT_NE(error, "") << name;
    }
    // Checks both levels: nothing was created inside the data folder, and nothing was added or
    // removed beside it.
    EXPECT_EQ(Names(root), std::vector<std::string>{});
    EXPECT_EQ(Names(base), (std::vector<std::string>{"data", "outside.json"}));
}

TEST_F(DataFolderTest, FailedWriteLeavesNoTempFileAndReportsTheTarget) {
    DataFolder folder(root);
    // A file can't be renamed over a folder, so this makes the write fail in a way the test
    // controls.
    fs::create_directories(root / "taken.json");
    const engine::IoResult written = folder.Write("taken.json", "x");
    EXPECT_FALSE(written);
    EXPECT_NE(written.error.find("taken.json"), std::string::npos) << written.error;
    // Unlike the write abandoned through the hook, an ordinary failure cleans up its temporary
    // file.
    EXPECT_EQ(Names(root), std::vector<std::string>{"taken.json"});
    EXPECT_FALSE(folder.Exists("taken.json")) << "a folder is not a file";
    EXPECT_EQ(folder.Read("taken.json"), std::nullopt);

    // The data folder path itself taken by a file.
    Touch(base / "file");
    // Nothing can be created below a regular file, so the write must report failure; constructing
    // the object on such a path is still allowed.
    DataFolder blocked(base / "file");
    EXPECT_FALSE(blocked.Write("save.json", "x"));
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
