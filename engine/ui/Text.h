// A text label of the UI, in screen or world space. The text is UTF-8 as given.
#pragma once

#include "engine/ui/Graphic.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class Text final : public Graphic {
public:
    // Where the lines sit in the rectangle.
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    std::string text;
    float fontSize = 14; // points
    Alignment alignment = Alignment::UpperLeft;

    static void Describe(Fields<Text>& f);
};

// Text measured in UTF-16 units, for effects that reveal a label one unit at a time: "é" is one unit, an
// emoji two. A broken UTF-8 byte counts as one unit and shows as U+FFFD.
std::size_t Utf16Length(std::string_view utf8);
// The first `units` UTF-16 units of the text, as UTF-8. A cut through the middle of a pair shows nothing of
// that character.
std::string Utf16Prefix(std::string_view utf8, std::size_t units);

} // namespace engine
