#include "engine/platform/SaveWriter.h"

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::DataFolder;
using engine::IoResult;
using engine::SaveWriter;

// Holds the writer's thread inside a write, after the temporary file is synced and before the rename,
// until the test lets it go: the write is then in progress, not yet on disk.
class HeldDisk {
public:
    HeldDisk() {
        DataFolder::SetBeforeRenameHookForTests([this](const fs::path&) {
            std::unique_lock guard(lock);
            ++entered;
            changed.notify_all();
            changed.wait(guard, [this] { return released; });
            return true;
        });
    }
    ~HeldDisk() {
        Release();
        DataFolder::SetBeforeRenameHookForTests({});
    }
    HeldDisk(const HeldDisk&) = delete;
    HeldDisk& operator=(const HeldDisk&) = delete;

    void WaitUntilHeld() {
        std::unique_lock guard(lock);
        changed.wait(guard, [this] { return entered > 0; });
    }
    void Release() {
        const std::scoped_lock guard(lock);
        released = true;
        changed.notify_all();
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    int entered = 0;
    bool released = false;
};

class SaveWriterTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() /
               ("afterhours-writer-" + std::to_string(::getpid()) + "-" + test->name());
        fs::remove_all(root);
    }
    void TearDown() override {
        DataFolder::SetBeforeRenameHookForTests({});
        fs::remove_all(root);
    }

    std::string OnDisk(const std::string& name) const {
        return engine::ReadFileAt(root / name, DataFolder::MaxReadBytes).value_or("(missing)");
    }

    fs::path root;
};

TEST_F(SaveWriterTest, WritesOfAFileQueuedBehindOneInProgressAreOneDiskWriteOfTheLast) {
    DataFolder folder(root);
    SaveWriter writer(folder);
    HeldDisk disk;
    ASSERT_TRUE(writer.Write("save.json", "write 0"));
    disk.WaitUntilHeld();
    for (int n = 1; n <= 50; ++n)
        ASSERT_TRUE(writer.Write("save.json", "write " + std::to_string(n)));
    ASSERT_TRUE(writer.Write("other.json", "other"));
    EXPECT_EQ(OnDisk("save.json"), "(missing)");
    EXPECT_EQ(folder.Read("save.json"), "write 50") << "a read sees the newest bytes handed over";
    EXPECT_TRUE(folder.Exists("other.json"));

    disk.Release();
    writer.Flush();
    EXPECT_EQ(OnDisk("save.json"), "write 50");
    EXPECT_EQ(OnDisk("other.json"), "other");
    const SaveWriter::Counts counts = writer.GetCounts();
    EXPECT_EQ(counts.handed, 52u);
    EXPECT_EQ(counts.written, 3u); // write 0, write 50, other
    EXPECT_EQ(counts.replaced, 49u);
    for (const auto& entry : fs::directory_iterator(root))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

// A change of the file through the folder while its write is still in progress lands after that write.
TEST_F(SaveWriterTest, TheFoldersOwnChangesOfAFileBeingWrittenComeAfterTheWrite) {
    const struct {
        const char* change;
        std::function<IoResult(DataFolder&)> apply;
        const char* saveAfter;  // on disk once everything is done
        const char* movedAfter; // "moved.json"
    } cases[] = {
        {"write", [](DataFolder& f) { return f.Write("save.json", "direct"); }, "direct", "(missing)"},
        {"delete", [](DataFolder& f) { return f.Delete("save.json"); }, "(missing)", "(missing)"},
        {"rename", [](DataFolder& f) { return f.Rename("save.json", "moved.json"); }, "(missing)", "queued"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        fs::remove_all(root);
        DataFolder folder(root);
        SaveWriter writer(folder);
        IoResult changed;
        {
            HeldDisk disk;
            ASSERT_TRUE(writer.Write("save.json", "queued"));
            disk.WaitUntilHeld();
            std::thread change([&] { changed = c.apply(folder); });
            std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the change would land first
            disk.Release();
            change.join();
        }
        writer.Flush();
        EXPECT_TRUE(changed) << changed.error;
        EXPECT_EQ(OnDisk("save.json"), c.saveAfter);
        EXPECT_EQ(OnDisk("moved.json"), c.movedAfter);
    }
}

// A reader that keeps what it read learns from the change count whether the file may have changed since.
TEST_F(SaveWriterTest, EveryChangeOfAFileMovesItsChangeCountAndAReadDoesNot) {
    const struct {
        const char* change;
        std::function<IoResult(DataFolder&, SaveWriter&)> apply;
        std::vector<const char*> moved; // the files whose count moves on
    } cases[] = {
        {"write", [](DataFolder& f, SaveWriter&) { return f.Write("save.json", "direct"); }, {"save.json"}},
        {"handed to the writer",
         [](DataFolder&, SaveWriter& w) { return w.Write("save.json", "queued"); },
         {"save.json"}},
        {"delete", [](DataFolder& f, SaveWriter&) { return f.Delete("save.json"); }, {"save.json"}},
        {"rename",
         [](DataFolder& f, SaveWriter&) { return f.Rename("save.json", "moved.json"); },
         {"save.json", "moved.json"}},
        {"read",
         [](DataFolder& f, SaveWriter&) {
             return IoResult{f.Read("save.json").has_value(), ""};
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        fs::remove_all(root);
        DataFolder folder(root);
        SaveWriter writer(folder);
        ASSERT_TRUE(folder.Write("save.json", "first"));
        const std::uint64_t before[] = {folder.ChangeCount("save.json"), folder.ChangeCount("moved.json")};
        EXPECT_TRUE(c.apply(folder, writer));
        const std::uint64_t after[] = {folder.ChangeCount("save.json"), folder.ChangeCount("moved.json")};
        const char* names[] = {"save.json", "moved.json"};
        for (int i = 0; i < 2; ++i) {
            const bool moves =
                std::find(c.moved.begin(), c.moved.end(), std::string_view(names[i])) != c.moved.end();
            if (moves) {
                EXPECT_GT(after[i], before[i]) << names[i];
            }
        }
        if (c.moved.empty()) {
            EXPECT_EQ(after[0], before[0]) << "a read changes nothing";
        }
        writer.Flush();
    }
}

TEST_F(SaveWriterTest, AFailedWriteIsReportedOnceOnTheQueuingThreadAndARefusedNameAtOnce) {
    DataFolder folder(root);
    SaveWriter writer(folder);
    fs::create_directories(root / "save.json"); // a folder where the file should go
    std::vector<std::string> reports;
    const auto record = [&](const IoResult& failed) { reports.push_back(failed.error); };
    ASSERT_TRUE(writer.Write("save.json", "x", record));
    writer.Flush();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("save.json"), std::string::npos) << reports[0];
    writer.Flush();
    writer.ReportFailures();
    EXPECT_EQ(reports.size(), 1u) << "reported once";

    const IoResult refused = writer.Write("../outside.json", "x", record);
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.error.find("refused file name"), std::string::npos) << refused.error;
    writer.Flush();
    EXPECT_EQ(reports.size(), 1u);
}

// The world's writer is drained when a scene is replaced and when the world ends: a slow disk (each
// write takes a while on the writer's thread) still has the last save on disk when either returns.
TEST_F(SaveWriterTest, TheLastSaveIsOnDiskWhenASceneChangeOrTheWorldsEndReturns) {
    DataFolder::SetBeforeRenameHookForTests([](const fs::path&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return true;
    });
    engine::WorldOptions options;
    options.dataFolder = root;
    options.loadProject = false;
    {
        engine::Runtime world(options);
        world.Scenes().RegisterSceneText("Next", R"({"objects": []})");
        ASSERT_TRUE(world.Saves().Write("save.json", "before the load"));
        ASSERT_TRUE(world.Scenes().LoadNow("Next"));
        EXPECT_EQ(OnDisk("save.json"), "before the load");

        ASSERT_TRUE(world.Saves().Write("save.json", "before the end"));
        world.Step(1.0f / 64);
    }
    EXPECT_EQ(OnDisk("save.json"), "before the end");
}

// A failure the writer learns is logged by the world at the end of a frame, through the report given.
TEST_F(SaveWriterTest, TheWorldLogsAFailedSaveAtTheEndOfAFrame) {
    engine::WorldOptions options;
    options.dataFolder = root;
    options.loadProject = false;
    engine::LogCapture log;
    engine::Runtime world(options);
    fs::create_directories(root / "save.json");
    ASSERT_TRUE(world.Saves().Write("save.json", "x", [](const IoResult& failed) {
        engine::Log::Error("Save failed: " + failed.error);
    }));
    for (int frame = 0; frame < 1000 && log.CountContaining("Save failed: ") == 0; ++frame) {
        world.Step(1.0f / 64);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(log.CountContaining("Save failed: "), 1);
}

} // namespace
