#include "engine/platform/Json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine::json {
namespace {

// Thrown by the depth check out of the parser's callback; caught in Parse.
struct TooDeep {};

// Doubles below this round to a finite float; from it on they round to infinity.
const double kFloatLimit = static_cast<double>(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);

std::string Describe(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Returns false so that a reader can report and fail in one statement.
bool WrongType(const char* expected, const Json& value, std::string& error) {
    error = std::string("expected ") + expected + ", found " + value.type_name();
    return false;
}

} // namespace

bool IsFinite(float value) {
    return std::isfinite(value);
}

Json FromFloat(float value) {
    // Widening 0.1f directly would give 0.10000000149011612. Its shortest float digits, "0.1",
    // read as a double give 0.1, which prints as short as it was meant.
    if (!IsFinite(value)) return 0.0;
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    double shortest = 0;
    std::from_chars(digits, written.ptr, shortest);
    // For a rare float (7.038531e-26f) the double nearest to its digits lies exactly halfway to the
    // next float and would read back as that neighbour; one step toward the float settles it.
    if (static_cast<float>(shortest) != value)
        shortest = std::nextafter(shortest, static_cast<double>(value));
    return shortest;
}

std::string Dump(const Json& value, bool multiLine) {
    return value.dump(multiLine ? 4 : -1, ' ', false, Json::error_handler_t::replace);
}

ParseResult Parse(std::string_view text) {
    ParseResult result;
    std::string_view content = text;
    if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3); // the parser skips a BOM too
    // Blank text is not an error: the empty flag tells the caller, and the value stays at its
    // default.
    if (content.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        result.empty = true;
        return result;
    }
    const auto limitDepth = [](int depth, Json::parse_event_t event, Json&) {
        const bool opens =
            event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        // The outermost bracket opens at depth 0, so kMaxDepth levels pass and the next one
        // throws. Returning false would only drop the nested value and let the parse go on.
        if (opens && depth >= kMaxDepth) throw TooDeep{};
        return true;
    };
    try {
        result.value = Json::parse(text.begin(), text.end(), limitDepth);
    } catch (const Json::exception& e) {
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        const std::string_view what = e.what();
        const auto close = what.find("] ");
        // Without the expected prefix the whole message is kept.
        result.error = std::string(close == std::string_view::npos ? what : what.substr(close + 2));
    } catch (const TooDeep&) {
        result.error = "nesting deeper than " + std::to_string(kMaxDepth) + " levels";
    }
    return result;
}

bool ReadFloat(const Json& value, float& out, std::string& error) {
    // Unsigned values must be tested first, as is_number_integer is true for them as well.
    // Integers are never out of float range but may be rounded: 16777217 becomes 16777216.
    if (value.is_number_unsigned()) {
        out = static_cast<float>(value.get<std::uint64_t>());
        return true;
    }
    if (value.is_number_integer()) {
        out = static_cast<float>(value.get<std::int64_t>());
        return true;
    }
    if (!value.is_number_float()) return WrongType("a float", value, error);
    const double number = value.get<double>();
    // Written as a negated comparison so that NaN is refused too.
    if (!(std::fabs(number) < kFloatLimit)) {
        error = Describe(value) + " is out of float range";
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

bool ReadInt(const Json& value, int& out, std::string& error) {
    constexpr auto lowest = std::numeric_limits<int>::lowest();
    constexpr auto highest = std::numeric_limits<int>::max();
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // Compared as unsigned 64-bit, before narrowing: 2147483648 is refused instead of wrapping
        // to a negative int.
        if (number > static_cast<std::uint64_t>(highest)) {
            error = Describe(value) + " is out of int range";
            return false;
        }
        out = static_cast<int>(number);
        return true;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < lowest || number > highest) {
            error = Describe(value) + " is out of int range";
            return false;
        }
        out = static_cast<int>(number);
        return true;
    }
    if (!value.is_number_float()) return WrongType("an int", value, error);
    const double number = value.get<double>();
    // Accepts 3.0 as 3 and refuses 3.5. NaN fails here as well, since it equals nothing, while
    // infinity passes and is caught by the range check.
    if (std::trunc(number) != number) {
        error = Describe(value) + " is not an integer";
        return false;
    }
    // Must come before the cast, because converting a double outside the int range is undefined.
    if (number < lowest || number > highest) {
        error = Describe(value) + " is out of int range";
        return false;
    }
    out = static_cast<int>(number);
    return true;
}

bool ReadBool(const Json& value, bool& out, std::string& error) {
    // No conversion from numbers or text: 1 and "true" are refused.
    if (!value.is_boolean()) return WrongType("a bool", value, error);
    out = value.get<bool>();
    return true;
}

bool ReadString(const Json& value, std::string& out, std::string& error) {
    if (!value.is_string()) return WrongType("a string", value, error);
    out = value.get<std::string>();
    return true;
}

} // namespace engine::json
