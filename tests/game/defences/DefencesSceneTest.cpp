/*
 * Plays the office scene from start to power cut to recovery, using queued clicks and reading
 * results from labels, objects, the log and the save file. The steps build on each other: closed
 * doors drain the supply, the outage opens them, a desk battery restores power, and a reload must
 * keep that claim.
 */
#include "DefencesFixture.h"

#include "engine/platform/DataFolder.h"
#include "engine/scene/SceneManager.h"
#include "game/clocks/WorldTimer.h"
#include "game/defences/PowerPickup.h"

namespace defences_test {
namespace {

// The shipped office test scene, played through its buttons.
class DefencesSceneTest : public DefencesTest {
protected:
    void Open() {
        const engine::LoadStatus status = world.Scenes().LoadNow("DefencesTest");
        ASSERT_TRUE(status) << status.message;
        Frames(1);
    }
    void Click(const std::string& path) {
        // The click is only queued; the frame after it delivers it.
        world.GetSystem<engine::Input>().QueueClick(path);
        Frames(1);
    }
    engine::GameObject& Find(const std::string& path) const {
        engine::GameObject* found = world.Find(path);
        // A wrong path ends the test with its name instead of a null dereference in a helper.
        if (!found) throw std::runtime_error("no object " + path);
        return *found;
    }
    std::string TextOf(const std::string& path) const {
        return Find(path).GetComponent<engine::Text>()->text;
    }
    DoorController& DoorOf(const std::string& path) const {
        return *Find(path).GetComponent<DoorController>();
    }
    int LiveBatteries() const {
        int count = 0;
        // The id prefix picks out spawned batteries and leaves the desk battery uncounted.
        for (const game::PowerPickup* p : world.FindObjectsOfType<game::PowerPickup>())
            count += p->uniqueID.starts_with("Battery_");
        return count;
    }
};

TEST_F(DefencesSceneTest, DoorsDrainThePowerAndPickupsBringItBack) {
    Open();
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    EXPECT_EQ(TextOf("Power/Label"), "Power: 100%");
    EXPECT_EQ(TextOf("LeftDoorButton/Label"), "CLOSE DOOR");
    EXPECT_EQ(LiveBatteries(), 3);
    engine::GameObject& lights = Find("OfficeLights");
    EXPECT_EQ(DoorOf("LeftDoor").GetTransform().GetPosition(), Vec3(-2, 2.3f, 3));

    // The crawler stands at the left door: shutting it sends it down the hall.
    Click("LeftDoorButton");
    EXPECT_TRUE(DoorOf("LeftDoor").IsClosed());
    EXPECT_EQ(TextOf("LeftDoorButton/Label"), "OPEN DOOR");
    Frames(8);
    EXPECT_EQ(log.CountContaining("Crawler was repelled by door and sent to Hall"), 1);
    EXPECT_GT(Find("Crawler").GetTransform().GetPosition().z, 7.5f);

    Click("RightDoorButton");
    // Each closed door drains 5 a second. The left door alone has used a little under 1, so both
    // together take 98 of the remaining 99 or so in 9.8 s; the next 0.3 s would take 3 and empties
    // the supply.
    world.StepSeconds(9.8);
    EXPECT_EQ(log.Count("POWER OUT"), 0);
    world.StepSeconds(0.3);
    EXPECT_EQ(log.Count("POWER OUT"), 1);
    EXPECT_EQ(TextOf("Power/Label"), "Power: 0%");
    EXPECT_FALSE(lights.IsActiveSelf());
    EXPECT_FALSE(DoorOf("LeftDoor").IsClosed());
    EXPECT_FALSE(DoorOf("RightDoor").IsClosed());
    Click("LeftDoorButton");
    EXPECT_FALSE(DoorOf("LeftDoor").IsClosed()) << "refused while out";

    Click("DeskBattery/Prompt");
    EXPECT_EQ(log.Count("POWER RESTORED"), 1);
    EXPECT_EQ(TextOf("Power/Label"), "Power: 10%");
    EXPECT_TRUE(lights.IsActiveSelf());
    EXPECT_EQ(world.Find("DeskBattery"), nullptr);
    // A missing save file becomes empty text, so the search below fails with a message rather than
    // an exception.
    const std::string save = world.Data().Read(game::WorldTimer::SaveFileName).value_or("");
    EXPECT_NE(save.find("\"DeskBattery\""), std::string::npos) << save;

    Open(); // a reload keeps the claim and the battery layout
    EXPECT_EQ(world.Find("DeskBattery"), nullptr) << "hidden as claimed";
    // The spawned batteries were never collected, so all three come back visible.
    EXPECT_EQ(LiveBatteries(), 3);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

} // namespace
} // namespace defences_test
