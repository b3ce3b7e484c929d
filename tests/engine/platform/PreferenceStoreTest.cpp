/*
 * Exercises a typed key-value store against a real folder under the system's temporary directory.
 * Values are set in memory, Save writes them to a JSON file, and a second store on the same folder
 * calls Load, so that what is checked has come from disk. Other tests write the file by hand
 * first, to see what Load makes of damaged or odd content. Whether Save touches the file hangs on
 * the store's dirty state, which several tests check between steps.
 */
#include "engine/platform/PreferenceStore.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::DataFolder;
using engine::PreferenceStore;

// Floats are compared by bit pattern because == treats -0.0f and 0.0f as equal and would miss a
// lost sign.
std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

class PreferenceStoreTest : public testing::Test {
protected:
    // The process id and test name keep parallel runs and neighbouring tests out of each other's
    // folders. A process id can come round again, so anything left under the same path is removed
    // first.
    static fs::path FreshRoot() {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        fs::path path = fs::temp_directory_path() /
                        ("afterhours-prefs-" + std::to_string(::getpid()) + "-" + test->name());
        fs::remove_all(path);
        return path;
    }
    void TearDown() override { fs::remove_all(root); }

    // Must stay above folder: members are initialised in declaration order, and folder is built
    // from root.
    fs::path root = FreshRoot();
    DataFolder folder{root};
};

TEST_F(PreferenceStoreTest, GetsReturnTheValueOfTheirTypeElseTheDefault) {
    PreferenceStore prefs(folder);
    prefs.SetInt("i", 3);
    prefs.SetFloat("f", 0.5f);
    prefs.SetString("s", "x");

    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    // Defaults are 7, 2.5 and "d"; each key answers only as its own type.
    const Case cases[] = {
        {"i", 3, 2.5f, "d"},
        {"f", 7, 0.5f, "d"},
        {"s", 7, 2.5f, "x"},
        {"missing", 7, 2.5f, "d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(prefs.GetInt(c.key, 7), c.asInt) << c.key;
        EXPECT_EQ(prefs.GetFloat(c.key, 2.5f), c.asFloat) << c.key;
        EXPECT_EQ(prefs.GetString(c.key, "d"), c.asString) << c.key;
    }
    // With no default given, a missing key reads as the zero value of the type asked for.
    EXPECT_EQ(prefs.GetInt("missing"), 0);
    EXPECT_EQ(prefs.GetFloat("missing"), 0.0f);
    EXPECT_EQ(prefs.GetString("missing"), "");
    EXPECT_TRUE(prefs.HasKey("i") && prefs.HasKey("f") && prefs.HasKey("s"));
    EXPECT_FALSE(prefs.HasKey("missing"));
}

TEST_F(PreferenceStoreTest, SettingAnotherTypeReplacesTheType) {
    PreferenceStore prefs(folder);
    prefs.SetInt("k", 1);
    prefs.SetString("k", "now a string");
    // The default -1 differs from the old value 1, so getting it back shows that the int is gone
    // and not merely hidden behind the string.
    EXPECT_EQ(prefs.GetInt("k", -1), -1);
    EXPECT_EQ(prefs.GetString("k"), "now a string");
    prefs.SetFloat("k", 1.5f);
    EXPECT_EQ(prefs.GetString("k", "gone"), "gone");
    EXPECT_EQ(prefs.GetFloat("k"), 1.5f);
}

TEST_F(PreferenceStoreTest, DeleteKeyAndDeleteAll) {
    PreferenceStore prefs(folder);
    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    prefs.DeleteKey("a");
    // Deleting a key that was never set must pass quietly.
    prefs.DeleteKey("never there");
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_EQ(prefs.GetInt("b"), 2);
    // Puts "b" on disk, so that its absence after the reload below can only come from the second
    // save.
    ASSERT_TRUE(prefs.Save());

    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("b"));
    // DeleteAll changes memory only. The file still holds "b" until Save runs, which the dirty
    // flag makes sure of.
    EXPECT_TRUE(prefs.IsDirty());
    ASSERT_TRUE(prefs.Save());
    PreferenceStore reloaded(folder);
    reloaded.Load();
    EXPECT_FALSE(reloaded.HasKey("b")) << "delete-all reaches the file on save";
}

TEST_F(PreferenceStoreTest, SaveAndLoadRoundTripBitExact) {
    // Values that a careless text conversion would damage: 1/3 has no finite decimal form, -0.0f
    // carries only a sign, 3.4e38f is near the top of the range and 1e-45f rounds to the smallest
    // subnormal.
    const float floats[] = {0.15f, 1.0f / 3.0f, -0.0f, 3.4e38f, 1e-45f, 7.038531e-26f};
    // Mixes accented and four-byte characters with quotes, a backslash, a newline and JSON-like
    // text, so both escaping and UTF-8 have to survive the trip.
    const std::string text = "Caf\u00e9 \u2014 \U0001F600 \"quoted\" \\ / {\"ids\":[]}\n";
    {
        PreferenceStore prefs(folder);
        prefs.Load(); // no file yet: empty
        EXPECT_FALSE(prefs.IsDirty());
        for (size_t n = 0; n < std::size(floats); ++n)
            prefs.SetFloat("f" + std::to_string(n), floats[n]);
        prefs.SetInt("min", std::numeric_limits<int>::min());
        prefs.SetInt("max", std::numeric_limits<int>::max());
        prefs.SetString("text", text);
        prefs.SetString("empty", "");
        ASSERT_TRUE(prefs.Save());
        EXPECT_FALSE(prefs.IsDirty());
    }
    PreferenceStore prefs(folder);
    prefs.Load();
    // The default 99 matches none of the stored values, so a missing key fails here too.
    for (size_t n = 0; n < std::size(floats); ++n)
        EXPECT_EQ(Bits(prefs.GetFloat("f" + std::to_string(n), 99)), Bits(floats[n])) << floats[n];
    EXPECT_EQ(prefs.GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(prefs.GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(prefs.GetString("text"), text);
    EXPECT_TRUE(prefs.HasKey("empty"));
    // Loading fills the store without counting as a change, so a Save straight after it would have
    // nothing to write.
    EXPECT_FALSE(prefs.IsDirty());
}

TEST_F(PreferenceStoreTest, SaveWritesOnlyWhenSomethingChanged) {
    PreferenceStore prefs(folder);
    // Having nothing to write counts as success, not as failure.
    EXPECT_TRUE(prefs.Save());
    EXPECT_FALSE(folder.Exists("preferences.json")) << "nothing set, nothing written";

    prefs.SetInt("a", 1);
    ASSERT_TRUE(prefs.Save());
    // Swaps the file's content behind the store's back. If the later Save wrote anything, this
    // text would be gone.
    ASSERT_TRUE(folder.Write("preferences.json", "sentinel"));
    prefs.SetInt("a", 1); // the value it already holds
    prefs.DeleteKey("b");
    EXPECT_FALSE(prefs.IsDirty());
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(folder.Read("preferences.json"), "sentinel");

    // The change check compares type as well as value: int 1 and float 1.0 are different entries
    // and are written under different tags.
    prefs.SetFloat("a", 1.0f); // same number, another type
    EXPECT_TRUE(prefs.IsDirty());
}

TEST_F(PreferenceStoreTest, FileIsSortedTypedAndOneKeyPerLine) {
    PreferenceStore prefs(folder, "settings.json");
    prefs.SetString("b", "x");
    prefs.SetFloat("a", 0.15f);
    prefs.SetInt("c", 3);
    ASSERT_TRUE(prefs.Save());
    // Keys set in the order b, a, c come out as a, b, c. The float is written as 0.15, the short
    // form that reads back to the same float, not as its longer exact expansion.
    EXPECT_EQ(folder.Read("settings.json"), "{\n"
                                            "    \"a\": {\"float\":0.15},\n"
                                            "    \"b\": {\"string\":\"x\"},\n"
                                            "    \"c\": {\"int\":3}\n"
                                            "}\n");
}

TEST_F(PreferenceStoreTest, NonFiniteFloatIsSavedAsZeroWithAWarning) {
    PreferenceStore prefs(folder);
    prefs.SetFloat("speed", std::numeric_limits<float>::infinity());
    // Capture starts after SetFloat, so the warning counted is the one Save gives. JSON has no way
    // to write infinity.
    engine::LogCapture log;
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(log.CountContaining("'speed'"), 1);
    PreferenceStore reloaded(folder);
    reloaded.Load();
    // The default 5 tells a stored zero from a key that was dropped.
    EXPECT_EQ(reloaded.GetFloat("speed", 5), 0.0f);
}

TEST_F(PreferenceStoreTest, CorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
    // Three ways to be unusable: a missing closing brace, valid JSON whose root is an array, and a
    // byte order mark followed by an object holding a stray comma.
    for (const char* corrupt : {"{\"a\": {\"int\": 1}", "[1, 2]", "\xEF\xBB\xBF{,}"}) {
        // Each round starts without the folder, so the first Write also has to create it.
        fs::remove_all(root);
        ASSERT_TRUE(folder.Write("preferences.json", corrupt));
        // Takes the first backup name, which forces the store on to the next free one,
        // ".corrupt2", instead of overwriting an earlier backup.
        ASSERT_TRUE(folder.Write("preferences.json.corrupt", "an older one"));

        PreferenceStore prefs(folder);
        // Load replaces what is in memory even when the file can't be parsed, so this value must
        // not survive.
        prefs.SetInt("before", 1);
        engine::LogCapture log;
        prefs.Load();
        ASSERT_EQ(log.Lines().size(), 1u) << corrupt;
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
        EXPECT_NE(log.Lines()[0].text.find(folder.PathOf("preferences.json").string()), std::string::npos)
            << log.Lines()[0].text;
        EXPECT_FALSE(prefs.HasKey("before"));
        EXPECT_FALSE(prefs.HasKey("a"));
        // Staying unchanged means that a Save right after the failed load writes no empty file in
        // place of the one moved aside.
        EXPECT_FALSE(prefs.IsDirty());

        EXPECT_FALSE(folder.Exists("preferences.json"));
        EXPECT_EQ(folder.Read("preferences.json.corrupt2"), corrupt);
        EXPECT_EQ(folder.Read("preferences.json.corrupt"), "an older one");
    }
}

TEST_F(PreferenceStoreTest, EmptyFileIsAnEmptyStore) {
    // Whitespace alone is not corruption: nothing is logged and the file stays where it is.
    ASSERT_TRUE(folder.Write("preferences.json", " \n"));
    PreferenceStore prefs(folder);
    engine::LogCapture log;
    prefs.Load();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(folder.Exists("preferences.json"));
}

TEST_F(PreferenceStoreTest, UnreadableEntriesAreSkippedWithAWarningAndKept) {
    // The first three entries are usable: 4.0 is whole and so passes as an int, and 2 passes as a
    // float. The other six are not: no type tag, a string under "int", two tags at once, a
    // fraction under "int", a number above the int maximum of 2147483647, and an unknown tag.
    ASSERT_TRUE(folder.Write("preferences.json", R"({
        "good": {"int": 4},
        "whole": {"int": 4.0},
        "floatFromInt": {"float": 2},
        "bare": 5,
        "wrongInner": {"int": "five"},
        "twoTags": {"int": 1, "float": 2},
        "fraction": {"int": 2.5},
        "huge": {"int": 99999999999},
        "future": {"bool": true}
    })"));
    PreferenceStore prefs(folder);
    engine::LogCapture log;
    prefs.Load();
    EXPECT_EQ(prefs.GetInt("good"), 4);
    EXPECT_EQ(prefs.GetInt("whole"), 4);
    EXPECT_EQ(prefs.GetFloat("floatFromInt"), 2.0f);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 6);
    for (const char* key : {"bare", "wrongInner", "twoTags", "fraction", "huge", "future"}) {
        EXPECT_FALSE(prefs.HasKey(key)) << key;
        EXPECT_EQ(log.CountContaining(std::string("'") + key + "'"), 1) << key;
    }

    // Written back as they were, unless game code takes the key over.
    prefs.SetInt("good", 5);
    // HasKey denies these entries, yet their raw text is held for the next save. Setting "bare"
    // replaces its held text, and deleting "fraction" drops it.
    prefs.SetInt("bare", 6);
    prefs.DeleteKey("fraction");
    ASSERT_TRUE(prefs.Save());
    const std::string text = *folder.Read("preferences.json");
    EXPECT_NE(text.find(R"("future": {"bool":true})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("huge": {"int":99999999999})"), std::string::npos) << text;
    EXPECT_EQ(text.find("fraction"), std::string::npos) << text;

    PreferenceStore reloaded(folder);
    reloaded.Load();
    EXPECT_EQ(reloaded.GetInt("good"), 5);
    EXPECT_EQ(reloaded.GetInt("bare"), 6);
}

} // namespace
