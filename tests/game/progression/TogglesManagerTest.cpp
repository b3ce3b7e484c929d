/*
 * Checks the toggle store on its own: an ordered list of named flags, saved as a whole on every
 * SetToggle. An unknown id reads as false, and no file exists until a flag is set. The file is
 * read when the component is added, so tests write their text before they call Store. The last
 * test loads scenes instead, to check that one store remains when a second appears.
 */
#include "ProgressionFixture.h"

#include "game/progression/TogglesManager.h"

using game::TogglesManager;

namespace {

class TogglesManagerTest : public progression_test::ProgressionTest {
protected:
    TogglesManager& Store() { return world->CreateObject("Toggles").AddComponent<TogglesManager>(); }
    using Flags = std::vector<std::pair<std::string, bool>>;
};

TEST_F(TogglesManagerTest, FirstRunIsEmptyAndWritesNothingUntilAFlagIsSet) {
    TogglesManager& store = Store();
    EXPECT_FALSE(store.GetToggle("d"));
    EXPECT_FALSE(ReadFile(TogglesManager::FileName));
    store.SetToggle("d", true);
    EXPECT_EQ(ReadFile(TogglesManager::FileName), "{\n    \"toggles\": [\n        {\n            \"id\": "
                                                  "\"d\",\n            \"value\": true\n        }\n    ]\n}");
    // Ends the first store, so the value below can come from the file alone.
    Restart();
    EXPECT_TRUE(Store().GetToggle("d"));
}

TEST_F(TogglesManagerTest, RepeatedIdsInTheFileLoadAsTheLastValueInTheFirstPlace) {
    WriteFile(TogglesManager::FileName,
              R"({"toggles": [{"id": "a", "value": true}, {"id": "b", "value": false},
                                                        {"id": "a", "value": false}]})");
    TogglesManager& store = Store();
    // The file lists a = true, b = false, a = false: the later value wins, but a keeps its place
    // ahead of b.
    EXPECT_EQ(store.GetToggles(), (Flags{{"a", false}, {"b", false}}));
    store.SetToggle("c", true);
    EXPECT_EQ(ReadJson(TogglesManager::FileName)["toggles"],
              engine::json::Json::parse(R"([{"id": "a", "value": false}, {"id": "b", "value": false},
                                             {"id": "c", "value": true}])"));
}

TEST_F(TogglesManagerTest, SetToggleRewritesEvenWhenNothingChangesAndKeepsTheOrder) {
    TogglesManager& store = Store();
    store.SetToggle("a", true);
    store.SetToggle("b", true);
    // Deleting the file makes the next save visible, although that save changes no flag.
    DeleteFile(TogglesManager::FileName);
    store.SetToggle("a", true);
    EXPECT_TRUE(ReadFile(TogglesManager::FileName));
    store.SetToggle("a", false);
    EXPECT_EQ(store.GetToggles(), (Flags{{"a", false}, {"b", true}}));
}

TEST_F(TogglesManagerTest, ClearForgetsEveryFlagAndDeletesTheFile) {
    TogglesManager& store = Store();
    store.SetToggle("a", true);
    store.Clear();
    EXPECT_FALSE(store.GetToggle("a"));
    EXPECT_FALSE(ReadFile(TogglesManager::FileName));
    store.Clear(); // no file: nothing to delete
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(TogglesManagerTest, ASecondStoreDestroysItselfBeforeReadingTheFile) {
    LoadScene("Boot", R"({"name": "Toggles", "components": [{"component": "TogglesManager"}]})");
    TogglesManager::Instance()->SetToggle("a", true);
    // Changed behind the first store's back: if the second store read this empty list into the
    // shared instance, flag a would be lost.
    WriteFile(TogglesManager::FileName, R"({"toggles": []})");
    LoadScene("Office", R"({"name": "Toggles", "components": [{"component": "TogglesManager"}]})");
    // One store is left, and flag a shows that it is the one from Boot.
    EXPECT_EQ(World().FindObjectsOfType<TogglesManager>().size(), 1u);
    EXPECT_TRUE(TogglesManager::Instance()->GetToggle("a"));
}

} // namespace
