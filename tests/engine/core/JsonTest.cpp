#include "engine/core/Json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using engine::json::Json;
namespace json = engine::json;

float ReadBack(const std::string& text) {
    const json::ParseResult parsed = json::Parse(text);
    EXPECT_TRUE(parsed.value) << parsed.error;
    float value = -1;
    std::string error;
    EXPECT_TRUE(parsed.value && json::ReadFloat(*parsed.value, value, error)) << error;
    return value;
}

TEST(Json, FloatsAreWrittenShortAndReadBackBitExact) {
    struct Case {
        float value;
        const char* text; // expected spelling, or nullptr where only the round trip matters
    };
    const Case cases[] = {
        {0.15f, "0.15"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.33333334"},
        {100.0f, "100.0"},
        {-3.4f, "-3.4"},
        {1e-7f, nullptr},
        {3.4e38f, nullptr},
        {-0.0f, "-0.0"},
        {std::numeric_limits<float>::max(), nullptr},
        {std::numeric_limits<float>::denorm_min(), nullptr},
        // The double nearest to this float's shortest digits lies halfway to its neighbour.
        {7.038531e-26f, nullptr},
    };
    for (const Case& c : cases) {
        const std::string text = json::Dump(json::FromFloat(c.value), false);
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
        EXPECT_EQ(std::bit_cast<std::uint32_t>(ReadBack(text)), std::bit_cast<std::uint32_t>(c.value))
            << c.value << " written as " << text;
    }
}

TEST(Json, NonFiniteFloatsAreWrittenAsZero) {
    for (const float value : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(json::IsFinite(value));
        EXPECT_EQ(ReadBack(json::Dump(json::FromFloat(value), false)), 0.0f);
    }
}

TEST(Json, IntsStayInts) {
    const Json record = {{"money", 0}, {"count", -12}, {"ratio", json::FromFloat(100.0f)}};
    EXPECT_EQ(json::Dump(record, false), R"({"money":0,"count":-12,"ratio":100.0})");
}

TEST(Json, OneLineAndMultiLineKeepKeyOrder) {
    Json record = Json::object();
    record["zeta"] = 1;
    record["alpha"] = Json::array({"a", true});
    record["mid"] = Json::object({{"x", json::FromFloat(0.5f)}});
    record["empty"] = Json::array();

    EXPECT_EQ(json::Dump(record, false), R"({"zeta":1,"alpha":["a",true],"mid":{"x":0.5},"empty":[]})");
    EXPECT_EQ(json::Dump(record, true), "{\n"
                                        "    \"zeta\": 1,\n"
                                        "    \"alpha\": [\n"
                                        "        \"a\",\n"
                                        "        true\n"
                                        "    ],\n"
                                        "    \"mid\": {\n"
                                        "        \"x\": 0.5\n"
                                        "    },\n"
                                        "    \"empty\": []\n"
                                        "}");
}

TEST(Json, StringsAreRawUtf8WithOnlyTheRequiredEscapes) {
    const std::string id = "Caf\u00e9 \u2014 \U0001F600 a/b";
    EXPECT_EQ(json::Dump(Json(id), false), "\"" + id + "\"");
    EXPECT_EQ(json::Dump(Json("q\"b\\n\nt\t\x01"), false), R"("q\"b\\n\nt\t\u0001")");

    const json::ParseResult parsed = json::Parse(json::Dump(Json(id), true));
    ASSERT_TRUE(parsed.value);
    EXPECT_EQ(parsed.value->get<std::string>(), id);
}

TEST(Json, BrokenUtf8BecomesReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    const struct {
        std::string given;
        std::string written;
    } cases[] = {
        {"a\xff"
         "b",
         "a" + r + "b"},
        {"\xE2\x82"
         "A",
         r + "A"},                                                // cut short, then a plain letter
        {"\xF0\x9F\x98", r},                                      // cut short at the end
        {"\xC0\xAF", r + r},                                      // overlong
        {"\xED\xA0\x80", r + r + r},                              // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},                      // above U+10FFFF
        {"\xF0\x9F\x98\x80\xC3\xA9", "\xF0\x9F\x98\x80\xC3\xA9"}, // well formed
    };
    for (const auto& c : cases)
        EXPECT_EQ(json::Dump(Json(c.given), false), '"' + c.written + '"');
}

TEST(Json, HandBuiltNumbersAreWrittenAsJson) {
    const Json values = Json::array({std::numeric_limits<double>::quiet_NaN(), 1e300, 0.1,
                                     std::numeric_limits<std::uint64_t>::max(),
                                     std::numeric_limits<std::int64_t>::min(), nullptr});
    EXPECT_EQ(json::Dump(values, false), "[0.0,1e+300,0.1,18446744073709551615,-9223372036854775808,null]");
}

TEST(Json, ParseTellsEmptyFromBrokenFromValue) {
    for (const char* text : {"", "   ", " \n\t\r\n", "\xEF\xBB\xBF  "}) {
        const json::ParseResult parsed = json::Parse(text);
        EXPECT_TRUE(parsed.empty) << '"' << text << '"';
        EXPECT_FALSE(parsed.value);
        EXPECT_EQ(parsed.error, "");
    }
    for (const char* text : {"{", "{\"a\":}", "{} x", "[1,]", "nan", "{\"a\":1e400}", "\"\xff\""}) {
        const json::ParseResult parsed = json::Parse(text);
        EXPECT_FALSE(parsed.empty) << text;
        EXPECT_FALSE(parsed.value) << text;
        EXPECT_NE(parsed.error, "") << text;
        EXPECT_EQ(parsed.error.find("[json.exception"), std::string::npos) << parsed.error;
    }
    const json::ParseResult object = json::Parse(" {} ");
    ASSERT_TRUE(object.value);
    EXPECT_TRUE(object.value->is_object());
    EXPECT_FALSE(object.empty);
}

TEST(Json, ParseRefusesNestingTooDeepToWriteBack) {
    const int depth = json::kMaxDepth;
    const std::string deepest = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_TRUE(json::Parse(deepest).value);
    const std::string tooDeep = std::string(depth + 1, '[') + std::string(depth + 1, ']');
    const json::ParseResult parsed = json::Parse(tooDeep);
    EXPECT_FALSE(parsed.value);
    EXPECT_NE(parsed.error.find("nesting"), std::string::npos) << parsed.error;
}

TEST(Json, DuplicateKeysWinLastInRecordsAndAreRefusedWhereAsked) {
    const struct {
        const char* text;
        bool duplicate;
    } cases[] = {
        {R"({"a": 1, "a": 2})", true},
        {R"({"o": {"k": [{"k": 1}], "k": 2}})", true},                 // nested, after an inner array
        {R"([{"k": 1}, {"k": 2}])", false},                            // siblings have their own keys
        {R"({"k": {"k": {"k": 1}}, "j": [{"k": 1, "j": 2}]})", false}, // the same name at other depths
    };
    for (const auto& c : cases) {
        const json::ParseResult lenient = json::Parse(c.text);
        ASSERT_TRUE(lenient.value) << c.text;
        const json::ParseResult strict = json::Parse(c.text, json::DuplicateKeys::Refused);
        EXPECT_EQ(!strict.value, c.duplicate) << c.text;
        EXPECT_EQ(strict.error.find("written twice") != std::string::npos, c.duplicate) << strict.error;
    }
    EXPECT_EQ((*json::Parse(R"({"a": 1, "a": 2})").value)["a"], 2) << "a record keeps the later value";
}

TEST(Json, TypedReads) {
    std::string error;
    float f = 0;
    EXPECT_TRUE(json::ReadFloat(Json(3), f, error));
    EXPECT_EQ(f, 3.0f);
    EXPECT_TRUE(json::ReadFloat(Json(4000000000u), f, error));
    EXPECT_EQ(f, 4e9f);

    int i = 0;
    EXPECT_TRUE(json::ReadInt(Json(-7), i, error));
    EXPECT_EQ(i, -7);
    EXPECT_TRUE(json::ReadInt(Json(12.0), i, error));
    EXPECT_EQ(i, 12);

    bool b = false;
    EXPECT_TRUE(json::ReadBool(Json(true), b, error));
    EXPECT_TRUE(b);
    std::string s;
    EXPECT_TRUE(json::ReadString(Json("x"), s, error));
    EXPECT_EQ(s, "x");

    // Refusals leave the output alone and say why.
    struct Refusal {
        Json value;
        const char* kind;
        const char* message;
    };
    const Refusal refusals[] = {
        {Json("1"), "float", "expected a float, found string"},
        {Json(1e39), "float", "out of float range"},
        {Json(2.5), "int", "2.5 is not an integer"},
        {Json(3000000000LL), "int", "out of int range"},
        {Json(-3000000000LL), "int", "out of int range"},
        {Json(5e9), "int", "out of int range"},
        {Json(true), "int", "expected an int, found boolean"},
        {Json(1), "bool", "expected a bool, found number"},
        {Json(nullptr), "string", "expected a string, found null"},
    };
    for (const Refusal& r : refusals) {
        error.clear();
        f = 9;
        i = 9;
        b = true;
        s = "keep";
        const std::string kind = r.kind;
        const bool ok = kind == "float"  ? json::ReadFloat(r.value, f, error)
                        : kind == "int"  ? json::ReadInt(r.value, i, error)
                        : kind == "bool" ? json::ReadBool(r.value, b, error)
                                         : json::ReadString(r.value, s, error);
        EXPECT_FALSE(ok) << r.value.dump();
        EXPECT_NE(error.find(r.message), std::string::npos) << error;
        EXPECT_TRUE(f == 9 && i == 9 && b && s == "keep") << r.value.dump();
    }
}

} // namespace
