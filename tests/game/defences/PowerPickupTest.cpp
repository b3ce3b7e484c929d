/*
 * Collects power pickups in a test world and checks the supply, the scene and the save file that
 * pickups share with WorldTimer. A test usually prepares the file with WriteSave, builds pickups
 * with Pickup(), and either steps a frame, which is when a claimed pickup hides, or calls
 * CollectPower directly, which works before the first frame too. Results are mostly compared as
 * raw file text, so layout and field order count as well as values. The last test leaves saving
 * aside and checks how the prompt turns with the camera.
 */
#include "DefencesFixture.h"

#include "engine/platform/DataFolder.h"
#include "engine/render/Camera.h"
#include "game/clocks/WorldTimer.h"
#include "game/defences/PowerPickup.h"

#include <filesystem>

namespace defences_test {
namespace {

using game::PowerPickup;
using game::WorldTimer;

class PowerPickupTest : public DefencesTest {
protected:
    // The id is set after the component is added but before any frame runs, so the check at the
    // pickup's start already sees it. The position is off the origin so that a sound played at a
    // default place would be noticed.
    PowerPickup& Pickup(const std::string& id, const std::string& name = "Pickup") {
        engine::GameObject& object = world.CreateObject(name);
        object.GetTransform().SetPosition({2, 0.5f, -1});
        PowerPickup& pickup = object.AddComponent<PowerPickup>();
        pickup.uniqueID = id;
        return pickup;
    }

    bool HasSave() { return world.Data().Exists(WorldTimer::SaveFileName); }
    // Gives an empty string both for a missing file and for one that cannot be read, so use
    // HasSave to tell whether a file exists.
    std::string SaveText() { return world.Data().Read(WorldTimer::SaveFileName).value_or(""); }
    // A failed ASSERT leaves only this helper, not the calling test, which would then go on with
    // whatever file was there before.
    void WriteSave(const std::string& text) {
        ASSERT_TRUE(world.Data().Write(WorldTimer::SaveFileName, text));
    }
    // Uses EXPECT because gtest's ASSERT macros need a void function; after a failed parse the
    // test carries on with whatever the record then holds.
    WorldTimer::SaveData ReadSave() {
        WorldTimer::SaveData record;
        EXPECT_TRUE(engine::RecordFromJson(SaveText(), record)) << SaveText();
        return record;
    }
    std::filesystem::path SavePath() { return world.Data().PathOf(WorldTimer::SaveFileName); }

    // The timer fields, the entities and an earlier claim are all filled in, so a field lost while
    // a claim is added shows up as a difference in the text.
    static WorldTimer::SaveData FullRecord() {
        WorldTimer::SaveData record;
        record.currentDay = 2;
        record.currentHour = 4;
        record.currentMinute = 37;
        record.isAM = true;
        record.power = 61.25f;
        record.playerX = 1.5f;
        record.playerY = -0.1f;
        record.playerZ = 7;
        record.entities = {{3, 0, -2, true, true}, {0.5f, 1, 9, false, false}};
        record.claimedPickups = {"Battery_2"};
        return record;
    }
};

TEST_F(PowerPickupTest, CollectingAddsPowerPlaysWhereItLayAndRemovesThePickup) {
    PowerManager& supply = Supply();
    supply.power = 50;
    PowerPickup& pickup = Pickup("");
    pickup.powerAmount = 12.5f;
    // The source sits on the pickup's own object and would go with it, which is why the clip has
    // to be heard from a separate object.
    engine::AudioSource& sound = pickup.GetGameObject().AddComponent<engine::AudioSource>();
    sound.playOnAwake = false;
    sound.clip = &Clip("Zap");
    pickup.collectSound = &sound;
    Frames(1);
    // Taken before collecting, because the tests ask the object whether it is alive after the
    // pickup has removed it.
    engine::GameObject& object = pickup.GetGameObject();
    pickup.CollectPower();
    pickup.CollectPower(); // a second call in the same frame adds nothing
    // 50 + 12.5 = 62.5, exact in binary, so plain equality works; counting the second call would
    // give 75.
    EXPECT_EQ(supply.power, 62.5f);
    EXPECT_FALSE(object.IsAlive());
    EXPECT_EQ(Played("One shot audio", "Zap"), 1);
    engine::GameObject* played = world.Find("One shot audio");
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->GetTransform().GetPosition(), Vec3(2, 0.5f, -1));
    Frames(1);
    EXPECT_TRUE(world.Find("One shot audio")) << "outlives the pickup";
    EXPECT_FALSE(HasSave()) << "no id, no claim";
}

// No Supply() is made here, so the power has nowhere to go, yet the id must still be recorded.
TEST_F(PowerPickupTest, WithoutASupplyTheClaimAndRemovalStillHappen) {
    PowerPickup& pickup = Pickup("Battery_0");
    Frames(1);
    engine::GameObject& object = pickup.GetGameObject();
    pickup.CollectPower();
    EXPECT_FALSE(object.IsAlive());
    EXPECT_TRUE(HasSave());
}

TEST_F(PowerPickupTest, AClaimWithNoFileWritesAClaimsOnlyRecord) {
    Pickup("Battery_0").CollectPower();
    PowerPickup::PickupSaveWrapper expected;
    expected.claimedPickups = {"Battery_0"};
    EXPECT_EQ(SaveText(), engine::RecordToJson(expected, true));
    // The comparison above would follow any change in the JSON writer; this literal pins the
    // layout itself, with four-space indents and no trailing newline.
    EXPECT_EQ(SaveText(), "{\n    \"claimedPickups\": [\n        \"Battery_0\"\n    ]\n}");
}

TEST_F(PowerPickupTest, AClaimKeepsEveryOtherFieldOfAFullRecordAndAppendsTheId) {
    // Written on one line but expected back in multi-line form, so the comparison also proves that
    // the file was rewritten.
    WriteSave(engine::RecordToJson(FullRecord(), false));
    Pickup("Battery_0").CollectPower();
    WorldTimer::SaveData expected = FullRecord();
    expected.claimedPickups.push_back("Battery_0");
    EXPECT_EQ(SaveText(), engine::RecordToJson(expected, true)) << "the whole record, multi-line";
}

TEST_F(PowerPickupTest, AClaimOnAClaimsOnlyFileWritesTheFullRecord) {
    WriteSave("{\"claimedPickups\":[\"Battery_1\"]}");
    Pickup("Battery_0").CollectPower();
    // Fields the old file lacks come out at the defaults of SaveData. This differs from the case
    // with no file at all, where only the list of claims is written. The older id stays first.
    WorldTimer::SaveData expected;
    expected.claimedPickups = {"Battery_1", "Battery_0"};
    EXPECT_EQ(SaveText(), engine::RecordToJson(expected, true));
}

TEST_F(PowerPickupTest, AnAlreadyClaimedIdHidesAtStartAndIsNotWrittenAgain) {
    const std::string text = engine::RecordToJson(FullRecord(), false); // one line: a rewrite would show
    WriteSave(text);
    PowerPickup& claimed = Pickup("Battery_2", "Claimed");
    PowerPickup& copy = Pickup("Battery_2", "Copy");
    // Collecting goes through the claim step even though the id is already in the file; the
    // unchanged text shows that it is not appended a second time.
    copy.CollectPower(); // before its first frame, so before it could hide
    Frames(1);
    EXPECT_FALSE(claimed.GetGameObject().IsActiveSelf());
    EXPECT_TRUE(claimed.GetGameObject().IsAlive()) << "hidden, not destroyed";
    EXPECT_EQ(SaveText(), text);
}

// The claim check looks for the quoted id in the file's text. "Battery_1" with its closing quote
// does not match inside "Battery_10", but an id equal to a field name, such as power, matches that
// key and hides its pickup. Ids must therefore differ from the record's key names.
TEST_F(PowerPickupTest, TheQuotesArePartOfTheClaimedSearch) {
    WorldTimer::SaveData record;
    record.claimedPickups = {"Battery_10"};
    WriteSave(engine::RecordToJson(record, true));
    PowerPickup& one = Pickup("Battery_1", "One");
    PowerPickup& ten = Pickup("Battery_10", "Ten");
    PowerPickup& keyName = Pickup("power", "KeyName"); // the key names are quoted too
    Frames(1);
    EXPECT_TRUE(one.GetGameObject().IsActiveSelf());
    EXPECT_FALSE(ten.GetGameObject().IsActiveSelf());
    EXPECT_FALSE(keyName.GetGameObject().IsActiveSelf());
}

TEST_F(PowerPickupTest, IdsAreSearchedAsTheFileWritesThem) {
    // JSON stores the inner quotes and the backslash escaped, so the search has to escape the id
    // in the same way or it would miss its own claim.
    Pickup("say \"hi\" \\ caf\u00e9").CollectPower();
    EXPECT_TRUE(PowerPickup::SaveFileHasClaimed(world.Data(), "say \"hi\" \\ caf\u00e9"));
    // The file holds \"hi\", where a backslash comes between the i and the closing quote, so the
    // quoted form of hi is not found.
    EXPECT_FALSE(PowerPickup::SaveFileHasClaimed(world.Data(), "hi"));
}

TEST_F(PowerPickupTest, PickupsOutsideClaimsNeverHideAndNeverWrite) {
    WorldTimer::SaveData record;
    record.claimedPickups = {"Battery_0"};
    const std::string text = engine::RecordToJson(record, true);
    WriteSave(text);
    PowerPickup& repeating = Pickup("Battery_0", "Repeating");
    repeating.dontSave = true;
    PowerPickup& anonymous = Pickup("", "Anonymous");
    Frames(1);
    EXPECT_TRUE(repeating.GetGameObject().IsActiveSelf());
    EXPECT_TRUE(anonymous.GetGameObject().IsActiveSelf());
    // With the file gone, a write by either pickup would create it again, so its absence
    // afterwards proves that neither wrote.
    ASSERT_TRUE(world.Data().Delete(WorldTimer::SaveFileName));
    repeating.CollectPower();
    anonymous.CollectPower();
    EXPECT_FALSE(HasSave());
}

TEST_F(PowerPickupTest, AFileThatDoesNotParseIsKeptAsideAndReplacedByAClaimsOnlyRecord) {
    // Three ways to fail: JSON cut short, an array where an object is expected, and text in a
    // number field.
    const char* broken[] = {"{\"currentDay\": 3,", "[1, 2]", "{\"power\": \"full\"}"};
    const char* aside[] = {"worldsave.json.corrupt", "worldsave.json.corrupt2", "worldsave.json.corrupt3"};
    for (int i = 0; i < 3; ++i) {
        WriteSave(broken[i]);
        Pickup("Battery_0").CollectPower();
        PowerPickup::PickupSaveWrapper expected;
        expected.claimedPickups = {"Battery_0"};
        EXPECT_EQ(SaveText(), engine::RecordToJson(expected, true)) << broken[i];
        // The broken text survives unchanged under a numbered name. A name already taken is not
        // reused, so the second and third rounds end in corrupt2 and corrupt3.
        EXPECT_EQ(world.Data().Read(aside[i]), broken[i]);
        // The log is not cleared between rounds, so this count grows by one each time, while the
        // message naming the new copy appears once.
        EXPECT_EQ(log.CountContaining(std::string("[PowerPickup] worldsave.json is unreadable (")), i + 1);
        EXPECT_EQ(log.CountContaining(std::string("; kept as ") + aside[i] + ", starting empty"), 1);
    }
}

TEST_F(PowerPickupTest, AnEmptyFileCountsAsNoRecord) {
    // Whitespace alone is treated like a missing file.
    WriteSave("  \n");
    Pickup("Battery_0").CollectPower();
    EXPECT_EQ(ReadSave().claimedPickups, std::vector<std::string>{"Battery_0"});
}

TEST_F(PowerPickupTest, AFileThatCannotBeReadIsLeftAloneWithAnError) {
    // A regular file whose read fails with an I/O error.
    std::error_code error;
    // The link needs its folder to exist first. The overloads taking an error code report failure
    // without throwing, so a system that forbids links skips the test.
    std::filesystem::create_directories(world.Data().Root(), error);
    std::filesystem::create_symlink("/proc/self/mem", SavePath(), error);
    // The case needs a file that exists yet fails to read; if either half does not hold here, the
    // checks below would prove nothing.
    if (error || !world.Data().Exists(WorldTimer::SaveFileName) ||
        world.Data().Read(WorldTimer::SaveFileName))
        GTEST_SKIP() << "no unreadable regular file on this system";
    PowerManager& supply = Supply();
    supply.power = 10;
    PowerPickup& pickup = Pickup("Battery_0");
    Frames(1);
    EXPECT_TRUE(pickup.GetGameObject().IsActiveSelf()) << "an unreadable file claims nothing";
    engine::GameObject& object = pickup.GetGameObject();
    pickup.CollectPower();
    EXPECT_EQ(log.CountContaining("[PowerPickup] Save failed: "), 1);
    // A save that replaced the file would have left a regular file in place of the link.
    EXPECT_TRUE(std::filesystem::is_symlink(SavePath())) << "nothing was written over it";
    // 10 plus the default amount of 5: the failed save does not cost the player the power.
    EXPECT_EQ(supply.power, 15);
    EXPECT_FALSE(object.IsAlive());
}

TEST_F(PowerPickupTest, AFailedWriteIsLoggedAndPlayGoesOn) {
    // The inner folder keeps the outer one from being empty, so it cannot simply be removed to
    // make room for the file.
    std::filesystem::create_directories(SavePath() / "blocker"); // a folder where the file should be
    PowerManager& supply = Supply();
    PowerPickup& pickup = Pickup("Battery_0");
    supply.power = 10;
    engine::GameObject& object = pickup.GetGameObject();
    pickup.CollectPower();
    EXPECT_EQ(log.CountContaining("[PowerPickup] Save failed: "), 1);
    EXPECT_EQ(supply.power, 15);
    EXPECT_FALSE(object.IsAlive());
}

TEST_F(PowerPickupTest, ThePromptFacesTheWayTheCameraLooks) {
    engine::GameObject& camera = world.CreateObject("Camera");
    camera.SetTag(engine::Camera::MainCameraTag);
    camera.AddComponent<engine::Camera>();
    camera.GetTransform().SetPosition({10, 1.7f, 0});
    // Pitched and turned, and placed so that the view direction differs from the line between
    // camera and pickup. A prompt aimed at the camera's position would fail the checks below.
    camera.GetTransform().SetEulerAngles({20, 90, 0});
    PowerPickup& pickup = Pickup("");
    engine::Transform& prompt = world.CreateObject("Prompt", &pickup.GetTransform()).GetTransform();
    pickup.uiCanvas = &prompt;
    Frames(1);
    const Vec3 forward = prompt.Forward();
    const Vec3 looking = camera.GetTransform().Forward();
    EXPECT_NEAR(forward.x, looking.x, 1e-4f);
    EXPECT_NEAR(forward.y, looking.y, 1e-4f);
    EXPECT_NEAR(forward.z, looking.z, 1e-4f);
    // Matching forward directions leave the roll free, so an upside-down prompt would pass without
    // this check.
    EXPECT_LT(engine::math::Angle(prompt.Up(), {0, 1, 0}), 90.0f) << "kept upright";
}

} // namespace
} // namespace defences_test
