// JSON helpers for records and data files: float numbers that read back bit-exact, the one-line and
// multi-line text forms, and parsing and typed reads that report errors instead of throwing.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine::json {

// Objects keep their keys in insertion order, so records come out in declaration order.
using Json = nlohmann::ordered_json;

// Writing

// A number whose text is the shortest that reads back to the same float (0.15f is written 0.15,
// 100.0f is written 100.0). NaN and infinities have no JSON form: they become 0 (the caller logs).
Json FromFloat(float value);
bool IsFinite(float value);

// One line without spaces, or multi-line with a 4-space indent. Strings are raw UTF-8 with only the
// escapes JSON requires ('/' is not escaped); each broken piece of UTF-8 becomes one U+FFFD. Doubles
// are written in their shortest round-trip form, an integral one as "100.0"; a non-finite double put
// into a Json by hand is written as 0.0. Never throws.
std::string Dump(const Json& value, bool multiLine);

// Reading

// Deeper nesting than this is refused by Parse, so that writing a parsed value back cannot run out
// of stack.
inline constexpr int kMaxDepth = 256;

struct ParseResult {
    std::optional<Json> value;
    bool empty = false; // the text was empty or whitespace only: no value and no error
    std::string error;  // broken text: what and where; no value
};

// What a key written twice in one object means: records keep the later value, as JSON readers commonly
// do; scene data refuses it, since the later one silently hides the earlier (a whole "children" list).
enum class DuplicateKeys { LastWins, Refused };

// Never throws. Any JSON value is accepted at the top level; record readers check for an object.
ParseResult Parse(std::string_view text, DuplicateKeys duplicates = DuplicateKeys::LastWins);

// Typed reads: false and a message when the JSON type does not fit, `out` untouched.
// A float accepts any number within float range; an int accepts an integer within int range, or a
// float only when it is integral.
bool ReadFloat(const Json& value, float& out, std::string& error);
bool ReadInt(const Json& value, int& out, std::string& error);
bool ReadBool(const Json& value, bool& out, std::string& error);
bool ReadString(const Json& value, std::string& out, std::string& error);

} // namespace engine::json
