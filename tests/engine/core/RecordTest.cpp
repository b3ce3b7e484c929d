#include "engine/core/Reflection.h"

#include <gtest/gtest.h>

namespace {

struct Entry {
    float x = 0;
    bool active = false;
    static void Describe(engine::Fields<Entry>& f) {
        f.Field("x", &Entry::x).Field("active", &Entry::active);
    }
};

struct Save {
    int day = 0;
    float power = 100;
    std::string name = "default";
    std::vector<Entry> entries;
    std::vector<std::string> ids;
    // The order of these calls is the order of keys in the output, and the strings, not the member
    // names, are what saved text must match.
    static void Describe(engine::Fields<Save>& f) {
        f.Field("day", &Save::day)
            .Field("power", &Save::power)
            .Field("name", &Save::name)
            .Field("entries", &Save::entries)
            .Field("ids", &Save::ids);
    }
};

} // namespace

TEST(Record, WritesKeysInDeclarationOrderOneLineOrMultiLine) {
    Save save;
    save.day = 2;
    save.power = 0.15f;
    save.entries = {{1.5f, true}};
    save.ids = {"Battery_0"};
    EXPECT_EQ(
        engine::RecordToJson(save, false),
        R"({"day":2,"power":0.15,"name":"default","entries":[{"x":1.5,"active":true}],"ids":["Battery_0"]})");
    EXPECT_EQ(engine::RecordToJson(Save{}, true), "{\n    \"day\": 0,\n    \"power\": 100.0,\n    \"name\": "
                                                  "\"default\",\n    \"entries\": [],\n    \"ids\": []\n}");
}

TEST(Record, ReadsBackBitExactAndKeepsDefaultsForMissingKeys) {
    Save save;
    save.power = 0.15f;
    save.name = "caf\u00e9 \u2014 night";
    Save read;
    ASSERT_TRUE(engine::RecordFromJson(engine::RecordToJson(save, true), read));
    EXPECT_EQ(read.power, 0.15f);
    EXPECT_EQ(read.name, save.name);

    Save partial;
    // The unknown key is skipped without an error, even though its value is an array.
    ASSERT_TRUE(engine::RecordFromJson(R"({"day": 3, "unknown": [1, 2]})", partial));
    EXPECT_EQ(partial.day, 3);
    EXPECT_EQ(partial.power, 100.0f);
    EXPECT_EQ(partial.name, "default");
}

struct BadRecord {
    const char* text;
    engine::RecordStatus status;
};

class RecordReadTest : public ::testing::TestWithParam<BadRecord> {};

// Day is set to 9, a value no case contains, so any partial write is noticed. In the last case
// "day" is valid and only "power" fails, so day staying 9 shows that fields read before the error
// are not kept.
TEST_P(RecordReadTest, GivesNoRecordOrAnErrorAndLeavesTheRecordAlone) {
    Save save;
    save.day = 9;
    engine::RecordResult result = engine::RecordFromJson(GetParam().text, save);
    EXPECT_EQ(result.status, GetParam().status);
    if (result.status == engine::RecordStatus::Error) {
        EXPECT_FALSE(result.error.empty());
    }
    EXPECT_EQ(save.day, 9);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordReadTest,
                         ::testing::Values(BadRecord{"", engine::RecordStatus::Empty},
                                           BadRecord{"  \n\t ", engine::RecordStatus::Empty},
                                           BadRecord{"{\"day\": 1", engine::RecordStatus::Error},
                                           BadRecord{"[1, 2]", engine::RecordStatus::Error},
                                           BadRecord{"{\"day\": \"one\"}", engine::RecordStatus::Error},
                                           BadRecord{"{\"day\": 1, \"power\": true}",
                                                     engine::RecordStatus::Error}));
