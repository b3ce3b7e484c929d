#include "engine/ui/Text.h"

#include "engine/core/Reflection.h"

namespace engine {
namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD"; // U+FFFD

// The next character at `at`: its byte length (0 when broken: one bad byte) and its UTF-16 length.
struct Step {
    std::size_t bytes;
    std::size_t units;
};

// Reads the length from the lead byte, then adds six bits for each following byte. For C3 A9 the
// lead gives 3, and (3 << 6) | 0x29 is 0xE9, "é". The caller must pass a position inside the text.
Step NextCharacter(std::string_view s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {1, 1};
    std::size_t length = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return {0, 1};
    }
    // Checked before the loop, so a character cut off at the end of the text is not read past it.
    if (at + length > s.size()) return {0, 1};
    for (std::size_t i = 1; i < length; ++i) {
        // Only the lead byte is given up; the caller tries the next byte on its own.
        if ((byte(at + i) & 0xC0) != 0x80) return {0, 1};
        cp = (cp << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are broken text.
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by byte length: C0 80 decodes to 0, below the 0x80 that two bytes need,
    // so it is refused.
    if (cp < smallest[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return {0, 1};
    return {length, cp >= 0x10000 ? 2u : 1u};
}

} // namespace

void Text::Describe(Fields<Text>& f) {
    f.Base<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment);
}

const bool alignmentsRegistered =
    RegisterEnum<Text::Alignment>({"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                   "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"});

const bool textRegistered = RegisterComponent<Text>("Text");

std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const Step step = NextCharacter(utf8, at);
        at += step.bytes ? step.bytes : 1;
        units += step.units;
    }
    return units;
}

std::string Utf16Prefix(std::string_view utf8, std::size_t units) {
    std::string out;
    std::size_t taken = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const Step step = NextCharacter(utf8, at);
        // For "a", an emoji and "b" with 2 units, the emoji would make 3, so the result is "a".
        if (taken + step.units > units) break;
        taken += step.units;
        if (step.bytes)
            out += utf8.substr(at, step.bytes);
        else
            out += Replacement;
        at += step.bytes ? step.bytes : 1;
    }
    return out;
}

} // namespace engine
