/*
 * Runs a battery spawner inside a small scene built from text and checks where it puts batteries,
 * what it stores and when it lays them out afresh. The preferences belong to the test's world and
 * outlive a scene load, so loading twice in one test acts as a restart with saved data. Tests
 * script or seed the random source before the load or saved-time change that draws from it, then
 * compare live pickups with the scene's points and the stored slots. Saved hour and AM values are
 * written straight to the preferences, and the next frame lets the spawner react.
 */
#include "DefencesFixture.h"

#include "engine/platform/PreferenceStore.h"
#include "engine/scene/SceneManager.h"
#include "game/clocks/WorldTimer.h"
#include "game/defences/BatterySpawner.h"
#include "game/defences/PowerPickup.h"

#include <algorithm>
#include <climits>
#include <set>

namespace defences_test {
namespace {

using game::BatterySpawner;
using game::PowerPickup;

// An office with five battery points (one tilted, so its pitch must be dropped) and a spawner, loaded as
// a scene so that a reload is a real one. The battery template is made in code.
class BatterySpawnerTest : public DefencesTest {
protected:
    // The scene text refers to this template by name, so it has to exist before the first Load.
    BatterySpawnerTest() {
        engine::GameObject& battery = world.Assets().CreateTemplate("TestBattery");
        battery.AddComponent<PowerPickup>();
    }

    // `points` lists the spawner's entries ("" for an unassigned one).
    void
    Load(int amount = 3,
         const std::string& points = R"("Points/P0", "Points/P1", "Points/P2", "Points/P3", "Points/P4")",
         const std::string& prefab = "\"template:TestBattery\"") {
        // Stored preferences are left alone here, so a second call in one test restores the layout
        // unless the test clears or resets it first.
        world.Scenes().RegisterSceneText("Batteries", R"({"objects": [
            {"name": "Points", "children": [
                {"name": "P0", "position": [1, 0, 1], "rotation": [0, 30, 0]},
                {"name": "P1", "position": [2, 0.5, -3], "rotation": [0, 200, 0]},
                {"name": "P2", "position": [-4, 1, 0], "rotation": [35, 90, 10]},
                {"name": "P3", "position": [0, 0, 6]},
                {"name": "P4", "position": [7, 2, 7], "rotation": [0, 300, 0]}]},
            {"name": "Spawner", "components": [{"component": "BatterySpawner", "amountToSpawn": )" +
                                                          std::to_string(amount) + R"(, "spawnPoints": [)" +
                                                          points + R"(], "batteryPrefab": )" + prefab +
                                                          R"(}]}]})");
        const engine::LoadStatus status = world.Scenes().LoadNow("Batteries");
        // A fatal assertion in a helper leaves only the helper; the calling test would carry on
        // with whatever is loaded.
        ASSERT_TRUE(status) << status.message;
        Frames(1);
    }

    // Sorting by id makes indexes predictable: Battery_0 comes first, "Desk" comes after the
    // batteries, and an empty id comes before them all. The order is textual, so Battery_10 would
    // sort ahead of Battery_2; the tests here stay below ten.
    std::vector<PowerPickup*> Batteries(bool includeHidden = false) const {
        std::vector<PowerPickup*> found = world.FindObjectsOfType<PowerPickup>(includeHidden);
        std::sort(found.begin(), found.end(),
                  [](const PowerPickup* a, const PowerPickup* b) { return a->uniqueID < b->uniqueID; });
        return found;
    }
    Vec3 PointPosition(int index) const {
        return world.Find("Points/P" + std::to_string(index))->GetTransform().GetPosition();
    }
    engine::PreferenceStore& Prefs() { return world.Prefs(); }
    // Both keys are written before the frame is stepped, so the spawner never sees a new hour
    // paired with the old half of the day.
    void SetSavedTime(int hour, bool am) {
        Prefs().SetInt("Save_Hour", hour);
        Prefs().SetInt("Save_AM", am ? 1 : 0);
        Frames(1);
    }
    // Every stored slot key, for comparing layouts.
    std::vector<std::string> StoredSlots(int amount) {
        // A missing key reads as its default rather than failing, so equal results show equal
        // values but not that a slot exists; tests for absence use HasKey instead.
        std::vector<std::string> slots;
        for (int i = 0; i < amount; ++i) {
            const auto key = [i](const char* prefix) { return BatterySpawner::SlotKey(prefix, i); };
            slots.push_back(Prefs().GetString(key("BatteryID_")) + " " +
                            std::to_string(Prefs().GetFloat(key("BatteryX_"))) + " " +
                            std::to_string(Prefs().GetFloat(key("BatteryY_"))) + " " +
                            std::to_string(Prefs().GetFloat(key("BatteryZ_"))) + " " +
                            std::to_string(Prefs().GetFloat(key("BatteryRotY_"))));
        }
        return slots;
    }
};

TEST_F(BatterySpawnerTest, FirstStartLaysOutBatteriesAtDistinctPointsTurnedOnlyAboutTheVertical) {
    // Each scripted number is an index into the points still free, not into the full list, which
    // is why 0, 1 after P2 means P0 and then P3.
    engine::Random::Script({2, 0, 1}); // P2, then P0 of [P0 P1 P3 P4], then P3 of [P1 P3 P4]
    Load();
    const std::vector<PowerPickup*> batteries = Batteries();
    ASSERT_EQ(batteries.size(), 3u);
    const int expectedPoint[] = {2, 0, 3};
    // These are the middle rotation values of P2, P0 and P3. P2 is the telling case: its 35 and 10
    // must vanish while its 90 stays.
    const float expectedYaw[] = {90, 30, 0};
    for (int i = 0; i < 3; ++i) {
        const engine::Transform& t = batteries[i]->GetTransform();
        EXPECT_EQ(batteries[i]->uniqueID, "Battery_" + std::to_string(i));
        EXPECT_EQ(t.GetPosition(), PointPosition(expectedPoint[i])) << i;
        const Vec3 euler = t.GetEulerAngles();
        // Adding 360 and taking the remainder makes 0 and a full turn count as the same angle.
        EXPECT_NEAR(std::fmod(euler.x + 360, 360), 0, 1e-3) << i;
        EXPECT_NEAR(std::fmod(euler.z + 360, 360), 0, 1e-3) << i;
        EXPECT_NEAR(euler.y, expectedYaw[i], 1e-3) << i;
        EXPECT_EQ(t.GetParent(), nullptr) << "at the top of the scene";
    }
    EXPECT_EQ(Prefs().GetInt(BatterySpawner::SAVE_CREATED), 1);
    EXPECT_EQ(Prefs().GetString("BatteryID_1"), "Battery_1");
    EXPECT_FALSE(Prefs().IsDirty()) << "flushed";
}

TEST_F(BatterySpawnerTest, DrawsAlwaysGiveDistinctPoints) {
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        engine::Random::Seed(seed);
        // Without this, every seed after the first would restore the stored layout and draw
        // nothing.
        Prefs().DeleteAll();
        Load(5);
        std::set<std::tuple<float, float, float>> places;
        for (const PowerPickup* battery : Batteries()) {
            const Vec3 p = battery->GetTransform().GetPosition();
            places.insert({p.x, p.y, p.z});
        }
        // With five batteries on five points, a single repeated draw would shrink the set to four.
        EXPECT_EQ(places.size(), 5u) << "seed " << seed;
    }
}

TEST_F(BatterySpawnerTest, AReloadBringsBackTheSameBatteriesOnceEach) {
    Load();
    const std::vector<std::string> layout = StoredSlots(3);
    std::vector<Vec3> places;
    for (const PowerPickup* battery : Batteries())
        places.push_back(battery->GetTransform().GetPosition());

    // No script is set, so a spawner that drew again instead of reading its slots would be likely
    // to give other places.
    Load();
    const std::vector<PowerPickup*> again = Batteries();
    ASSERT_EQ(again.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(again[i]->uniqueID, "Battery_" + std::to_string(i));
        EXPECT_EQ(again[i]->GetTransform().GetPosition(), places[i]);
    }
    EXPECT_EQ(StoredSlots(3), layout);
}

TEST_F(BatterySpawnerTest, ACollectedBatteryStaysHiddenAfterAReload) {
    Load();
    const std::vector<std::string> layout = StoredSlots(3);
    // Index 1 is Battery_1 because the list is sorted by id.
    Batteries()[1]->CollectPower();
    Load();
    EXPECT_EQ(Batteries().size(), 2u);
    const std::vector<PowerPickup*> all = Batteries(true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_FALSE(all[1]->GetGameObject().IsActiveSelf());
    // Collecting leaves the slot's id, position and turn untouched; the claim is kept apart from
    // the layout.
    EXPECT_EQ(StoredSlots(3), layout);
}

TEST_F(BatterySpawnerTest, EightAmRollsOncePerEntryAndEightPmDoesNothing) {
    Load();
    Batteries()[0]->CollectPower(); // Battery_0 claimed
    engine::GameObject& placed = world.CreateObject("Placed");
    placed.AddComponent<PowerPickup>().uniqueID = "Desk";
    Frames(1);
    // The collected battery is no longer in the visible list, so the three here are Battery_1,
    // Battery_2 and Desk. The references turn false once their pickups are destroyed, which the
    // loop after the roll relies on.
    std::vector<engine::Ref<PowerPickup>> before;
    for (PowerPickup* pickup : Batteries())
        before.emplace_back(pickup);
    ASSERT_EQ(before.size(), 3u);

    // Draws P4 for slot 0, then P0 from the four left, then P1 from [P1 P2 P3]. Battery_1
    // therefore lands on P0, and slot 0 stores P4's x of 7 although its battery is hidden.
    engine::Random::Script({4, 0, 0});
    SetSavedTime(8, true);
    EXPECT_EQ(log.Count("Respawning Batteries at 8 AM"), 1);
    for (const auto& old : before)
        EXPECT_FALSE(old) << "every live pickup goes, placed ones too";
    Frames(1); // the new batteries' first frame
    std::vector<PowerPickup*> rolled = Batteries();
    ASSERT_EQ(rolled.size(), 2u) << "Battery_0 is claimed, so it comes up hidden";
    EXPECT_EQ(rolled[0]->uniqueID, "Battery_1");
    EXPECT_EQ(rolled[0]->GetTransform().GetPosition(), PointPosition(0));
    EXPECT_EQ(Prefs().GetFloat("BatteryX_0"), PointPosition(4).x);

    SetSavedTime(8, true);
    SetSavedTime(8, false); // 8 PM: no roll, and the flag is kept
    SetSavedTime(8, true);
    EXPECT_EQ(log.Count("Respawning Batteries at 8 AM"), 1);

    // Leaving 8 AM for another hour re-arms the roll, so the next 8 AM counts as a new one.
    SetSavedTime(9, true);
    SetSavedTime(8, true);
    EXPECT_EQ(log.Count("Respawning Batteries at 8 AM"), 2);
    Frames(1);
    EXPECT_EQ(Batteries().size(), 2u);
    // Two visible batteries, the hidden one of this roll and the hidden one of the roll before
    // make four.
    EXPECT_EQ(Batteries(true).size(), 4u) << "the hidden Battery_0 of the last roll stays, switched off";

    Load(); // a new spawner while the saved time still reads 8 AM rolls again
    EXPECT_EQ(log.Count("Respawning Batteries at 8 AM"), 3);
    Frames(1);
    EXPECT_EQ(Batteries().size(), 2u) << "the loaded batteries went with the roll";
}

TEST_F(BatterySpawnerTest, WithoutASavedHourNothingRolls) {
    Load();
    // Only the half of the day is stored. The absent hour must not be taken for 8.
    Prefs().SetInt("Save_AM", 1);
    Frames(10);
    EXPECT_EQ(log.Count("Respawning Batteries at 8 AM"), 0);
}

TEST_F(BatterySpawnerTest, AskedResetForgetsTheLayoutAtTheNextStart) {
    Load();
    const std::vector<std::string> layout = StoredSlots(3);
    Prefs().SetInt("ResetBatteries", 1);
    engine::Random::Script({4, 3, 2});
    Load();
    EXPECT_EQ(log.Count("RESETTING ALL BATTERIES"), 1);
    // The default of -1 tells a request written back as 0 from a key that was removed.
    EXPECT_EQ(Prefs().GetInt("ResetBatteries", -1), 0);
    EXPECT_NE(StoredSlots(3), layout);
    EXPECT_EQ(Batteries().size(), 3u);
}

// More batteries asked for than the two usable points hold, up to the largest count a scene can give.
class TooManyBatteriesTest : public BatterySpawnerTest, public ::testing::WithParamInterface<int> {};

TEST_P(TooManyBatteriesTest, PlacesOneOnEachUsablePointWithAWarningAndStoresNoMore) {
    const int amount = GetParam();
    // The null sits between the usable entries, so skipping it must not cut the list short. P0 and
    // P3 have z values of 1 and 6, enough to tell them apart by z alone.
    const std::string points = R"("Points/P0", null, "Points/P3")";
    Load(amount, points);
    EXPECT_EQ(log.Count("BatterySpawner on 'Spawner': " + std::to_string(amount) +
                        " batteries asked for but only 2 usable spawn points; one is placed on each"),
              1);
    const auto placedZs = [this] {
        std::set<float> zs;
        for (const PowerPickup* b : Batteries())
            zs.insert(b->GetTransform().GetPosition().z);
        return zs;
    };
    const std::set<float> usable{PointPosition(0).z, PointPosition(3).z};
    EXPECT_EQ(Batteries().size(), 2u);
    EXPECT_EQ(placedZs(), usable);
    const std::vector<std::string> layout = StoredSlots(2);
    for (const char* prefix : {"BatteryID_", "BatteryX_", "Battery_"})
        EXPECT_FALSE(Prefs().HasKey(BatterySpawner::SlotKey(prefix, 2)))
            << prefix << "2: a slot with no point";

    // The stored layout has two slots while the amount asked for is still larger, so restoring
    // must be bounded too.
    Load(amount, points);
    EXPECT_EQ(Batteries().size(), 2u) << "the slots without a point stay empty after a reload";
    EXPECT_EQ(StoredSlots(2), layout);

    SetSavedTime(8, true); // the roll forgets and lays out again, as bounded
    Frames(1);
    EXPECT_EQ(log.Count("Respawning Batteries at 8 AM"), 1);
    EXPECT_EQ(placedZs(), usable);
    EXPECT_FALSE(Prefs().HasKey("BatteryID_2"));
}

// Three equals the entry count but exceeds the usable points, four exceeds both, and INT_MAX would
// expose work or storage done per battery asked for.
INSTANTIATE_TEST_SUITE_P(Amounts, TooManyBatteriesTest, ::testing::Values(3, 4, INT_MAX));

TEST_F(BatterySpawnerTest, ASlotAddedAfterTheLayoutLoadsAtTheOriginWithoutAnId) {
    Load(2);
    // The first load stored slots 0 and 1 only, and the layout counts as created, so slot 2 is
    // read from missing keys and gets defaults.
    Load(3);
    const std::vector<PowerPickup*> batteries = Batteries();
    ASSERT_EQ(batteries.size(), 3u);
    // The empty id sorts first, so index 0 is the battery of slot 2, not of slot 0.
    EXPECT_EQ(batteries[0]->uniqueID, "");
    EXPECT_EQ(batteries[0]->GetTransform().GetPosition(), Vec3(0, 0, 0));
    EXPECT_NEAR(batteries[0]->GetTransform().GetEulerAngles().y, 0, 1e-3);
}

TEST_F(BatterySpawnerTest, WithoutATemplateTheLayoutIsStoredButNothingIsMade) {
    Load(3, R"("Points/P0", "Points/P1", "Points/P2", "Points/P3", "Points/P4")", "null");
    EXPECT_TRUE(Batteries().empty());
    EXPECT_EQ(Prefs().GetInt(BatterySpawner::SAVE_CREATED), 1);
    // Storing does not depend on making objects: the last of the three slots is written even with
    // no template.
    EXPECT_EQ(Prefs().GetString("BatteryID_2"), "Battery_2");
}

} // namespace
} // namespace defences_test
