#include "app/RunFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class RunFilesTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "afterhours-runfiles-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        fs::create_directories(root / "data");
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "out");
        fs::create_directory_symlink(root / "data", root / "link-to-data");
        std::ofstream(root / "data" / "worldsave.json") << "{}";
        std::ofstream(root / "script.input") << "[]";
        std::ofstream(root / "file") << "x";
    }
    void TearDown() override { fs::remove_all(root); }

    app::RunFiles Files(std::vector<app::NamedPath> outputs) const {
        app::RunFiles files;
        files.outputs = std::move(outputs);
        files.inputs = {{"--input", root / "script.input"}};
        files.dataFolder = root / "data";
        files.scenesFolder = root / "scenes";
        return files;
    }

    fs::path root;
};

TEST_F(RunFilesTest, RefusesOutputsThatWouldLoseDataOrFailLate) {
    struct Case {
        const char* name;
        std::vector<app::NamedPath> outputs;
        const char* message; // a part of the one message
    };
    const Case cases[] = {
        {"EmptyPath", {{"--audio-out", ""}}, "--audio-out names no file"},
        {"DeviceNode", {{"--audio-out", "/dev/null"}}, "exists and is not a regular file"},
        {"Folder", {{"--record", root / "out"}}, "exists and is not a regular file"},
        {"TrailingSlash", {{"--record", root / "out" / "x" / ""}}, "names a folder"},
        {"TheSave", {{"--audio-out", root / "data" / "worldsave.json"}}, "inside the data folder"},
        {"NewFileInData", {{"--record", root / "data" / "night.input"}}, "inside the data folder"},
        {"DataByDotDot", {{"--audio-out", root / "out" / ".." / "data" / "x.wav"}}, "inside the data folder"},
        {"DataByLink", {{"--audio-out", root / "link-to-data" / "x.wav"}}, "inside the data folder"},
        {"ScenesFolder", {{"--out", root / "scenes" / "Office.json"}}, "inside the scenes folder"},
        {"TwoOutputsOneFile",
         {{"--record", root / "out" / "x.wav"}, {"--audio-out", root / "out" / ".." / "out" / "x.wav"}},
         "is also the file of --audio-out"},
        {"OutputOverInput", {{"--out", root / "script.input"}}, "is the file --input reads"},
        {"NoFolder", {{"--audio-out", root / "none" / "x.wav"}}, "no folder"},
        {"FolderIsAFile", {{"--audio-out", root / "file" / "x.wav"}}, "no folder"},
        {"UnwritableFolder", {{"--audio-out", "/proc/self/x.wav"}}, "cannot write files in '/proc/self'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = app::CheckRunFiles(Files(c.outputs));
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    EXPECT_EQ(app::CheckRunFiles(Files({{"--audio-out", root / "out" / "night..wav"},
                                        {"--record", root / "out" / "night.input"}})),
              "");
    EXPECT_EQ(fs::directory_iterator(root / "out"), fs::directory_iterator()) << "the probes leave nothing";
}

TEST_F(RunFilesTest, RefusesADataFolderThatTakesNoSaves) {
    struct Case {
        fs::path data;
        std::string message; // empty: accepted
    };
    const Case cases[] = {
        {root / "file", "is not a folder"},
        {root / "file" / "sub", "cannot be made: '" + (root / "file").string() + "' is not a folder"},
        {"/proc/self/afterhours", "takes no saves: cannot write files in '/proc/self'"},
        {root / "data", ""},
        {root / "new" / "data", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        app::RunFiles files = Files({});
        files.dataFolder = c.data;
        const std::string message = app::CheckRunFiles(files);
        if (c.message.empty())
            EXPECT_EQ(message, "");
        else
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    EXPECT_FALSE(fs::exists(root / "new"))
        << "a missing data folder is made on the first save, not by the check";
}

} // namespace
