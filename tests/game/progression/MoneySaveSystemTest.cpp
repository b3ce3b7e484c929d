/*
 * Checks the record of collected money ids and times, which is kept in memory and mirrored as JSON
 * text in the preference store. Tests step the real-time clock, collect ids and compare the stored
 * text, then clear, replace or preset that text to learn which side is believed. Within a run the
 * memory wins; the text is read once, at the first use or through Load. A table of damaged texts
 * covers what loading keeps and how often it warns.
 */
#include "ProgressionFixture.h"

#include "engine/platform/PreferenceStore.h"
#include "game/progression/MoneySaveSystem.h"

#include <algorithm>

using game::MoneySaveSystem;

namespace {

class MoneySaveSystemTest : public progression_test::ProgressionTest {
protected:
    std::string Stored() { return World().Prefs().GetString(MoneySaveSystem::PrefsKey); }
    void StepTo(double realSeconds) {
        World().StepSeconds(realSeconds - World().Time().realtimeSinceStartup, 0.25f);
    }
};

TEST_F(MoneySaveSystemTest, RecordsIdsInFirstCollectionOrderAndARepeatKeepsItsPlace) {
    StepTo(100);
    MoneySaveSystem::CollectMoney(World(), "a");
    StepTo(150.5);
    MoneySaveSystem::CollectMoney(World(), "b");
    EXPECT_EQ(Stored(), R"({"ids":["a","b"],"times":[100.0,150.5]})");
    // The repeat replaces the time at the id's own index, 100.0 by 200.0, so the two lists stay
    // paired.
    StepTo(200);
    MoneySaveSystem::CollectMoney(World(), "a");
    EXPECT_EQ(Stored(), R"({"ids":["a","b"],"times":[200.0,150.5]})");
    EXPECT_TRUE(MoneySaveSystem::IsCollected(World(), "a"));
    EXPECT_FALSE(MoneySaveSystem::IsCollected(World(), "c"));
    EXPECT_EQ(MoneySaveSystem::GetCollectedTime(World(), "b"), 150.5f);
}

TEST_F(MoneySaveSystemTest, TheClockIsRealTimeWhateverTheTimeScale) {
    World().SetTimeScale(0);
    StepTo(10);
    EXPECT_EQ(MoneySaveSystem::GetCurrentTime(World()), 10.0f);
}

TEST_F(MoneySaveSystemTest, AClearedPreferenceStoreGetsTheWholeRecordBackFromMemory) {
    StepTo(5);
    MoneySaveSystem::CollectMoney(World(), "a");
    // Empties the store but not the memory, so the next collection writes both a and b, not b
    // alone.
    World().Prefs().DeleteAll();
    EXPECT_TRUE(MoneySaveSystem::IsCollected(World(), "a"));
    StepTo(6);
    MoneySaveSystem::CollectMoney(World(), "b");
    EXPECT_EQ(Stored(), R"({"ids":["a","b"],"times":[5.0,6.0]})");
}

TEST_F(MoneySaveSystemTest, TheRecordIsFlushedAndReadOnceInTheNextRun) {
    StepTo(3);
    MoneySaveSystem::CollectMoney(World(), "a");
    Restart();
    EXPECT_TRUE(MoneySaveSystem::IsCollected(World(), "a"));
    EXPECT_EQ(MoneySaveSystem::GetCollectedTime(World(), "a"), 3.0f);
    // The record was already read by the checks above, so this new text must have no effect in
    // this run.
    World().Prefs().SetString(MoneySaveSystem::PrefsKey, R"({"ids":["z"],"times":[1]})");
    EXPECT_FALSE(MoneySaveSystem::IsCollected(World(), "z")) << "read once per run";
}

// Inside the tests the fixture's method of the same name hides this struct, so Stored() there
// reads the preference text.
struct Stored {
    const char* name;
    const char* text;
    std::vector<std::string> ids; // those read, in the record's order
    int warnings;
};

class MoneySaveLoadTest : public MoneySaveSystemTest, public ::testing::WithParamInterface<Stored> {};

TEST_P(MoneySaveLoadTest, ReadsWhatItCanAndStartsEmptyOtherwise) {
    World().Prefs().SetString(MoneySaveSystem::PrefsKey, GetParam().text);
    MoneySaveSystem::Load(World());
    std::vector<std::string> read;
    for (const char* id : {"a", "b", "c"})
        if (MoneySaveSystem::IsCollected(World(), id)) read.push_back(id);
    std::vector<std::string> expectedRead = GetParam().ids;
    // The ids were probed in alphabetical order, so the expected list is sorted to match. The
    // record's own order is checked below through the stored text.
    std::ranges::sort(expectedRead);
    EXPECT_EQ(read, expectedRead);
    // Counted before the collection below, so that only loading can have caused the warnings.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), GetParam().warnings);
    StepTo(1);
    MoneySaveSystem::CollectMoney(World(), "c");
    std::string expected = R"({"ids":[)";
    for (const std::string& id : GetParam().ids)
        expected += "\"" + id + "\",";
    // Compares only the list of ids. The id c is in none of the cases, so it must come last, after
    // the ids that were read in their order.
    EXPECT_TRUE(Stored().starts_with(expected + "\"c\"]")) << Stored();
}

// Ids and times are paired by position: two ids with one time keep only a, with one warning. The
// ids b, a, b give b, a without a warning, since a duplicate keeps its first place.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoneySaveLoadTest,
    ::testing::Values(
        Stored{"Missing", "", {}, 0},
        Stored{"LaterDuplicateOverwrites", R"({"ids":["b","a","b"],"times":[1,2,3]})", {"b", "a"}, 0},
        Stored{"FewerTimesPairUpToTheShorter", R"({"ids":["a","b"],"times":[4]})", {"a"}, 1},
        Stored{"FewerIdsPairUpToTheShorter", R"({"ids":["a"],"times":[4,5]})", {"a"}, 1},
        Stored{"ListsMissingCountAsEmpty", R"({"ids":["a"]})", {}, 1},
        Stored{"Broken", R"({"ids":["a")", {}, 1}, Stored{"WrongType", R"({"ids":"a"})", {}, 1},
        Stored{"NotAnObject", R"([1,2])", {}, 1}, Stored{"Blank", "   ", {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
