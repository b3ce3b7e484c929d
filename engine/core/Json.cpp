#include "engine/core/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace engine::json {
namespace {

// Thrown by the depth check out of the parser's callback; caught in Parse.
struct TooDeep {};
struct DuplicateKey {
    std::string key;
};

// Doubles below this round to a finite float; from it on they round to infinity.
const double kFloatLimit = static_cast<double>(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);

bool WrongType(const char* expected, const Json& value, std::string& error) {
    error = std::string("expected ") + expected + ", found " + value.type_name();
    return false;
}

// ---- Writing ----
// Our own writer rather than the library's: its doubles are not always in their shortest form
// (0.0010036248f came out as 0.0010036247999999999).

// The length of the well-formed UTF-8 sequence that starts `text`, or 0 with `bad` set to the bytes
// of its longest well-formed beginning (at least one), which are replaced by one U+FFFD.
size_t SequenceLength(std::string_view text, size_t& bad) {
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // overlong
        if (lead == 0xED) high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;  // overlong
        if (lead == 0xF4) high = 0x8F; // above U+10FFFF
    } else {
        bad = 1;
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        const auto byte = k < text.size() ? static_cast<unsigned char>(text[k]) : 0;
        if (byte < low || byte > high) {
            bad = k;
            return 0;
        }
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

void AppendString(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x80) {
            size_t bad = 0;
            const size_t length = SequenceLength(text.substr(at), bad);
            if (length > 0)
                out.append(text.substr(at, length));
            else
                out += "\xEF\xBF\xBD";
            at += length > 0 ? length : bad;
            continue;
        }
        switch (byte) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 0xF];
            } else {
                out += static_cast<char>(byte);
            }
        }
        ++at;
    }
    out += '"';
}

template <typename Number>
void AppendNumber(std::string& out, Number number) {
    char digits[32];
    out += std::string_view(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// Shortest round-trip digits; ".0" keeps an integral value a float to the reader.
void AppendDouble(std::string& out, double number) {
    if (!std::isfinite(number)) number = 0;
    char digits[32];
    const std::string_view text(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
    out += text;
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void NewLine(std::string& out, int indent, int depth) {
    if (indent < 0) return;
    out += '\n';
    out.append(static_cast<size_t>(indent * depth), ' ');
}

void Append(std::string& out, const Json& value, int indent, int depth) {
    switch (value.type()) {
    case Json::value_t::object:
    case Json::value_t::array: {
        const bool object = value.is_object();
        if (value.empty()) {
            out += object ? "{}" : "[]";
            return;
        }
        out += object ? '{' : '[';
        for (auto item = value.begin(); item != value.end(); ++item) {
            if (item != value.begin()) out += ',';
            NewLine(out, indent, depth + 1);
            if (object) {
                AppendString(out, item.key());
                out += indent < 0 ? ":" : ": ";
            }
            Append(out, item.value(), indent, depth + 1);
        }
        NewLine(out, indent, depth);
        out += object ? '}' : ']';
        return;
    }
    case Json::value_t::string:
        AppendString(out, value.get_ref<const std::string&>());
        return;
    case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        return;
    case Json::value_t::number_integer:
        AppendNumber(out, value.get<std::int64_t>());
        return;
    case Json::value_t::number_unsigned:
        AppendNumber(out, value.get<std::uint64_t>());
        return;
    case Json::value_t::number_float:
        AppendDouble(out, value.get<double>());
        return;
    case Json::value_t::null:
    case Json::value_t::binary:
    case Json::value_t::discarded:
        out += "null";
        return;
    }
}

} // namespace

bool IsFinite(float value) {
    return std::isfinite(value);
}

Json FromFloat(float value) {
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
    std::string text;
    Append(text, value, multiLine ? 4 : -1, 0);
    return text;
}

namespace {
std::string Describe(const Json& value) {
    return Dump(value, false);
}
} // namespace

namespace {

// Builds the tree from the parser's events as the library's own builder does, with the depth limit and
// the duplicate-key check at the events: the library's callback parser would copy every key into a set
// for the check, and every string into the tree.
class DomBuilder {
public:
    using string_t = Json::string_t;

    DomBuilder(Json& root, bool refuseDuplicates) : root(root), refuseDuplicates(refuseDuplicates) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(Json::number_integer_t value) { return Put(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Put(value); }
    bool number_float(Json::number_float_t value, const string_t&) { return Put(value); }
    bool string(string_t& value) { return Put(std::move(value)); }
    bool binary(Json::binary_t& value) { return Put(std::move(value)); }

    bool start_object(std::size_t) { return Open(Json::value_t::object); }
    bool start_array(std::size_t) { return Open(Json::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(string_t& key) {
        Json::object_t& object = *open.back()->get_ptr<Json::object_t*>();
        if (refuseDuplicates) {
            auto [at, added] = object.emplace(key, nullptr);
            if (!added) throw DuplicateKey{at->first};
            element = &at->second;
        } else {
            element = &object[key]; // a later value replaces the earlier in its place
        }
        return true;
    }

    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

private:
    template <class V>
    Json* Place(V&& value) {
        if (open.empty()) {
            root = Json(std::forward<V>(value));
            return &root;
        }
        if (auto* array = open.back()->get_ptr<Json::array_t*>()) {
            array->emplace_back(std::forward<V>(value));
            return &array->back();
        }
        *element = Json(std::forward<V>(value));
        return element;
    }
    template <class V>
    bool Put(V&& value) {
        Place(std::forward<V>(value));
        return true;
    }
    bool Open(Json::value_t type) {
        if (static_cast<int>(open.size()) >= kMaxDepth) throw TooDeep{};
        open.push_back(Place(type));
        return true;
    }
    bool Close() {
        open.pop_back();
        return true;
    }

    Json& root;
    bool refuseDuplicates;
    std::vector<Json*> open; // the containers being filled, outermost first
    Json* element = nullptr; // the value of the object key just read
};

} // namespace

ParseResult Parse(std::string_view text, DuplicateKeys duplicates) {
    ParseResult result;
    std::string_view content = text;
    if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3); // the parser skips a BOM too
    if (content.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        result.empty = true;
        return result;
    }
    Json parsed;
    DomBuilder builder(parsed, duplicates == DuplicateKeys::Refused);
    try {
        Json::sax_parse(text.begin(), text.end(), &builder);
        result.value = std::move(parsed);
    } catch (const Json::exception& e) {
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        const std::string_view what = e.what();
        const auto close = what.find("] ");
        result.error = std::string(close == std::string_view::npos ? what : what.substr(close + 2));
    } catch (const TooDeep&) {
        result.error = "nesting deeper than " + std::to_string(kMaxDepth) + " levels";
    } catch (const DuplicateKey& duplicate) {
        result.error = "the key \"" + duplicate.key + "\" is written twice in one object";
    }
    return result;
}

bool ReadFloat(const Json& value, float& out, std::string& error) {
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
    if (std::trunc(number) != number) {
        error = Describe(value) + " is not an integer";
        return false;
    }
    if (number < lowest || number > highest) {
        error = Describe(value) + " is out of int range";
        return false;
    }
    out = static_cast<int>(number);
    return true;
}

bool ReadBool(const Json& value, bool& out, std::string& error) {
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
