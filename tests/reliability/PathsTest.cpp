// No text from a save, scene or input file makes the game read or write outside its folders: hostile
// names in those files meet a valid file outside (which must never load) and a snapshot of everything
// outside the data folder (which must never change).
#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "game/clocks/WorldTimer.h"
#include "game/defences/PowerPickup.h"
#include "game/progression/MoneySaveSystem.h"
#include "game/progression/PermanentUnlocks.h"
#include "game/progression/PlayerUpgrades.h"
#include "game/progression/TogglesManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// root/scenes: a copy of the game's scenes; root/data: the data folder; root/outside: valid files that
// no name from a file may reach.
class Sandbox {
public:
    Sandbox() {
        // mkdtemp overwrites the six X characters in place and creates the folder, so it needs a
        // writable string, and each Sandbox gets a root of its own.
        std::string pattern = (fs::temp_directory_path() / "afterhours-paths-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        // Working on a copy lets a test add files to the scenes folder without touching the source
        // tree.
        fs::copy(fs::path(AFTERHOURS_SOURCE_DIR) / "scenes", Scenes(), fs::copy_options::recursive);
        fs::create_directories(Outside());
        fs::create_directories(Data());
        // The contents are well formed on purpose: if a name got through to one of these files,
        // the load would succeed and the test would notice, rather than fail on bad text.
        Put(Outside() / "Canary.json", R"({"name": "Canary"})");
        Put(Outside() / "CanaryClip.json", R"({"type": "AudioClip", "length": 1})");
        Put(Outside() / "money.json", R"({"money": 1000000})");
    }
    ~Sandbox() {
        // The overload with an error code reports failure without throwing, since an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path Scenes() const { return root / "scenes"; }
    fs::path Data() const { return root / "data"; }
    fs::path Outside() const { return root / "outside"; }
    // A World built from these options works inside the sandbox, so declare the Sandbox first:
    // locals are destroyed in reverse order, and the folders then outlive the World.
    engine::WorldOptions Options() const {
        engine::WorldOptions options;
        options.scenesRoot = Scenes();
        options.dataFolder = Data();
        return options;
    }

    // Every path under the root except the data folder's, with its size.
    std::set<std::string> OutsideData() const {
        // An entry is the relative path and the size, such as "outside/Canary.json 18", so a file
        // that is added, removed or resized changes the set.
        std::set<std::string> seen;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const fs::path relative = fs::relative(entry.path(), root);
            // Only the first path component is compared, which drops the data folder itself and
            // everything below it.
            if (*relative.begin() == "data") continue;
            std::error_code error;
            // Folders count as size 0, so only their presence is recorded.
            const auto size = entry.is_regular_file() ? fs::file_size(entry.path(), error) : 0;
            seen.insert(relative.string() + " " + std::to_string(size));
        }
        return seen;
    }

    // Names in the data folder, with a mark for anything but a plain file.
    std::vector<std::string> DataEntries() const {
        // The listing doesn't descend, but a subfolder still appears, and its mark keeps it from
        // matching an expected file name.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Data()))
            names.push_back(entry.path().filename().string() +
                            (entry.is_regular_file() ? "" : " (not a file)"));
        return names;
    }

    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the next line runs. An existing file is replaced.
    static void Put(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

    fs::path root;
};

// Names that try to leave a folder, for files read through a name taken from data.
std::vector<std::string> HostileNames(const Sandbox& box) {
    // The names climb by different amounts because lookups can start in scenes or in
    // scenes/templates: from the first, one ".." reaches the root, from the second it takes two.
    // They carry no extension, since LoadTemplate finds Canary.json under the name "Canary".
    return {"../outside/Canary",
            "../../outside/Canary",
            "..\\..\\outside\\Canary",
            "templates/../../outside/Canary",
            (box.Outside() / "Canary").string(),
            "Canary/../../../outside/Canary",
            "..",
            ".",
            ""};
}

TEST(Paths, NamesInSceneFilesReachNoTemplateAssetOrSceneOutsideTheScenesFolder) {
    Sandbox box;
    const std::set<std::string> before = box.OutsideData();
    engine::LogCapture log;
    engine::Runtime world(box.Options());
    for (const std::string& name : HostileNames(box)) {
        SCOPED_TRACE(name);
        const std::string quoted = engine::json::Dump(engine::json::Json(name), false);
        const std::string templated = engine::json::Dump(engine::json::Json("template:" + name), false);
        const std::vector<std::string> scenes{
            R"({"objects": [{"name": "A", "template": )" + quoted + "}]}",
            R"({"objects": [{"name": "A", "components": [{"component": "AudioSource", "clip": )" + quoted +
                "}]}]}",
            R"({"objects": [{"name": "A", "components": [{"component": "BatterySpawner", "batteryPrefab": )" +
                templated + "}]}]}",
        };
        for (const std::string& scene : scenes) {
            world.Scenes().RegisterSceneText("Hostile", scene);
            EXPECT_FALSE(world.Scenes().LoadNow("Hostile")) << scene;
        }
        EXPECT_EQ(world.Assets().LoadTemplate(name), nullptr);
        EXPECT_EQ(world.Assets().Load(name, typeid(void)), nullptr);
        EXPECT_FALSE(world.Scenes().IsKnownScene(name));
        EXPECT_FALSE(world.Scenes().LoadNow(name));
        EXPECT_FALSE(world.Scenes().LoadScene(name));
        EXPECT_EQ(world.Scenes().LoadSceneAsync(name), nullptr);
    }
    EXPECT_EQ(world.FindObjectsOfType<engine::Transform>(true).size(), 0u);
    EXPECT_EQ(box.OutsideData(), before);
    // The canary itself is a good template: inside the folder it loads.
    fs::copy_file(box.Outside() / "Canary.json", box.Scenes() / "templates" / "Canary.json");
    EXPECT_NE(world.Assets().LoadTemplate("Canary"), nullptr);
}

TEST(Paths, ASceneNameInSceneDataLoadsOnlyAShippedScene) {
    Sandbox box;
    engine::LogCapture log;
    game::WorldTimer::ResetSceneCarryOver();
    engine::Runtime world(box.Options());
    for (const std::string& name : HostileNames(box)) {
        SCOPED_TRACE(name);
        auto& clock = world.CreateObject("Clock").AddComponent<game::WorldTimer>();
        clock.gameSceneName = name;
        clock.ContinueGame();
        world.Step(1.0f / 64);
        EXPECT_EQ(world.Scenes().GetActiveSceneName(), "");
        world.Destroy(clock.GetGameObject());
        world.Step(1.0f / 64);
    }
}

// What the game does with names that come out of its save files: ids, tags and keys that look like
// paths are data, never file names; the only files written are the game's own, in the data folder.
TEST(Paths, NamesInSaveFilesWriteNothingOutsideTheDataFolder) {
    Sandbox box;
    const std::string evil = "../outside/evil";
    const std::string absolute = (box.Outside() / "evil").string();
    const auto list = [&] {
        return "[" + engine::json::Dump(engine::json::Json(evil), false) + ", " +
               engine::json::Dump(engine::json::Json(absolute), false) + "]";
    };
    Sandbox::Put(box.Data() / "toggles.json", R"({"toggles": [{"id": )" +
                                                  engine::json::Dump(engine::json::Json(evil), false) +
                                                  R"(, "value": true}]})");
    Sandbox::Put(box.Data() / "permanentunlocks.json", R"({"unlockedTags": )" + list() + "}");
    Sandbox::Put(box.Data() / "playerupgrades.json", R"({"purchasedIds": )" + list() + "}");
    Sandbox::Put(box.Data() / "worldsave.json", R"({"claimedPickups": )" + list() + "}");
    const std::string moneyData = R"({"ids": )" + list() + R"(, "times": [1, 2]})";
    Sandbox::Put(box.Data() / "preferences.json",
                 "{" + engine::json::Dump(engine::json::Json(evil), false) +
                     R"(: {"string": "x"}, "MoneyData": )" + R"({"string": )" +
                     engine::json::Dump(engine::json::Json(moneyData), false) + "}}");
    const std::set<std::string> before = box.OutsideData();
    {
        engine::LogCapture log;
        game::WorldTimer::ResetSceneCarryOver();
        engine::Runtime world(box.Options());
        engine::GameObject& stores = world.CreateObject("Stores");
        auto& toggles = stores.AddComponent<game::TogglesManager>();
        auto& unlocks = stores.AddComponent<game::PermanentUnlocks>();
        auto& upgrades = stores.AddComponent<game::PlayerUpgrades>();
        auto& clock = world.CreateObject("Clock").AddComponent<game::WorldTimer>();
        world.CreateObject("Battery").AddComponent<game::PowerPickup>().uniqueID = evil;
        world.StepFrames(2);

        toggles.SetToggle(absolute, true);
        unlocks.Unlock(absolute + "2");
        upgrades.AddUpgrade(evil + "2", 1, 1);
        game::PowerPickup::WriteClaimed(world.Data(), absolute + "2");
        clock.SaveGame();
        game::MoneySaveSystem::CollectMoney(world, evil + "2");
        world.Prefs().SetString(evil + "3", absolute);
        ASSERT_TRUE(world.Prefs().Save());
        EXPECT_TRUE(game::MoneySaveSystem::IsCollected(world, evil));
        EXPECT_TRUE(toggles.GetToggle(evil));
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    }
    EXPECT_EQ(box.OutsideData(), before);
    const std::set<std::string> gameFiles{"toggles.json", "permanentunlocks.json", "playerupgrades.json",
                                          "worldsave.json", "preferences.json"};
    for (const std::string& entry : box.DataEntries())
        EXPECT_TRUE(gameFiles.contains(entry)) << "unexpected entry in the data folder: " << entry;
}

TEST(Paths, InputScriptTextOpensNoFile) {
    Sandbox box;
    const std::set<std::string> before = box.OutsideData();
    engine::LogCapture log;
    engine::Runtime world(box.Options());
    for (const std::string& name : HostileNames(box)) {
        SCOPED_TRACE(name);
        const std::string quoted = engine::json::Dump(engine::json::Json(name), false);
        engine::InputScript script;
        (void)script.LoadText(R"({"events": [{"t": 0, "click": )" + quoted + "}]}"); // an object path, if any
        EXPECT_FALSE(script.LoadText(R"({"events": [{"t": 0, "key": )" + quoted + "}]}"));
        EXPECT_FALSE(
            script.LoadText(R"({"events": [{"t": 0, "device": )" + quoted + R"(, "present": true}]})"));
        script.Apply(world);
        world.Step(1.0f / 64);
    }
    EXPECT_EQ(box.OutsideData(), before);
    EXPECT_TRUE(box.DataEntries().empty());
}

// The gate every file of the game goes through.
TEST(Paths, TheDataFolderRefusesEveryNameThatIsNotAPlainFileName) {
    Sandbox box;
    engine::DataFolder folder(box.Data());
    const std::set<std::string> before = box.OutsideData();
    // The first name leads from the data folder to a file that really exists, so a leak would show
    // up in Exists and Read. The explicit length of 15 keeps the null character and the four
    // characters after it; without it the string would end at "money.json", an ordinary name. The
    // last entry has no separator at all, only a leading dot.
    const std::vector<std::string> names{"../outside/money.json",
                                         "../../etc/passwd",
                                         (box.Outside() / "money.json").string(),
                                         "a/b.json",
                                         "..\\outside\\money.json",
                                         "..",
                                         ".",
                                         "",
                                         std::string("money.json\0../x", 15),
                                         ".money.json.tmp-1-2"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(folder.Exists(name));
        EXPECT_EQ(folder.Read(name), std::nullopt);
        EXPECT_FALSE(folder.Write(name, "{}"));
        EXPECT_FALSE(folder.Delete(name));
        // The name is tried on both sides of a rename, as the source and as the target.
        EXPECT_FALSE(folder.Rename(name, "moved.json"));
        EXPECT_FALSE(folder.Rename("moved.json", name));
    }
    // A write that got through would show here: money.json would shrink from 18 bytes to 2.
    EXPECT_EQ(box.OutsideData(), before);
    EXPECT_TRUE(box.DataEntries().empty());
}

} // namespace
