/*
 * Checks the wipe that runs when its object is switched on in a scene with a running clock. SetUp
 * fills the save, two other files and the preference store before loading the scene, so the clock
 * starts from existing data. The tests then activate the wipe, step once and look at what remains
 * on disk, in the store and in the log.
 */
#include "ClockFixture.h"

#include "engine/scene/SceneManager.h"
#include "game/clocks/DeleteData.h"

namespace clock_tests {
namespace {

class DeleteDataTest : public ClockTest {
protected:
    void SetUp() override {
        world.Scenes().RegisterSceneText("Menu", R"({"objects": [
            {"name": "Clock", "components": [{"component": "WorldTimer",
                "dayCycles": [{"dayName": "Night 1", "dayEndHour": 6, "dayEndIsAM": true}]}]},
            {"name": "Wipe", "active": false, "components": [{"component": "DeleteData"}]}]})");
        WorldTimer::SaveData save;
        save.currentHour = 12;
        save.isAM = true;
        save.claimedPickups = {"Battery_0"};
        WriteSave(save);
        ASSERT_TRUE(Data().Write("settings.json", "{}"));
        ASSERT_TRUE(Data().Write("money.json", "{\"money\":5}"));
        Prefs().SetInt("Night_3_Unlocked", 1);
        Prefs().SetInt("Save_Hour", 8);
        ASSERT_TRUE(world.Scenes().LoadNow("Menu"));
    }
    // The wipe's object starts inactive, so the search passes true to include inactive objects.
    void SwitchOnWipe() {
        auto wipes = world.FindObjectsOfType<game::DeleteData>(true);
        ASSERT_EQ(wipes.size(), 1u);
        wipes.front()->GetGameObject().SetActive(true);
    }
};

TEST_F(DeleteDataTest, WipesTheSaveAndTheStoreKeepsOtherFilesAndReloads) {
    world.StepFrames(4, Frame); // the clock's first tick is due in the next frame
    SwitchOnWipe();
    world.Step(Frame);
    EXPECT_FALSE(HasSaveFile()) << "the halted clock does not write the save again";
    EXPECT_EQ(log.Count("All data cleared"), 1);
    EXPECT_FALSE(Prefs().HasKey("Night_3_Unlocked"));
    // Reads the store's file rather than the store in memory, to show that the wipe reached the
    // disk. A missing file also passes, as it reads as empty text.
    const std::string stored = Data().Read(Prefs().FileName()).value_or("");
    EXPECT_EQ(stored.find("Save_Hour"), std::string::npos) << stored;
    EXPECT_TRUE(Data().Exists("settings.json"));
    EXPECT_EQ(Data().Read("money.json").value_or(""), "{\"money\":5}");

    world.Step(Frame); // the reloaded scene's clock starts afresh
    EXPECT_EQ(Prefs().GetInt("Night_0_Unlocked"), 1);
    EXPECT_EQ(Prefs().GetInt(WorldTimer::FirstNightKey), 1);
    // The reloaded scene has its wipe inactive again, so the wipe does not repeat on each load.
    EXPECT_FALSE(world.FindObjectsOfType<game::DeleteData>(true).front()->GetGameObject().IsActiveSelf());
    Minutes(1);
    // The old save listed Battery_0; an empty list shows that the old record was not carried into
    // the new run.
    EXPECT_TRUE(ReadSave().claimedPickups.empty());
}

TEST_F(DeleteDataTest, FailedWipeIsReportedAndNotCalledCleared) {
    ASSERT_TRUE(Data().Delete(WorldTimer::SaveFileName));
    // Made before the first frame, because a directory cannot take a name that a file already
    // holds.
    std::filesystem::create_directories(Data().Root() / Prefs().FileName()); // the store cannot be written
    world.Step(Frame);
    SwitchOnWipe();
    world.Step(Frame);
    EXPECT_EQ(log.Count("All data cleared"), 0);
    EXPECT_EQ(log.CountContaining("[DeleteData]"), 1);
}

} // namespace
} // namespace clock_tests
