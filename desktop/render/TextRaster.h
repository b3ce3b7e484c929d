// UI text turned into pixels with SDL2_ttf: one font file opened at each size asked for, lines wrapped
// to a width. Coverage only; the colour is the drawing's.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace desktop::render {

struct GlyphImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha; // top row first
};

class TextRaster {
public:
    static constexpr const char* DefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // nullptr with `error` naming the file when it cannot be opened.
    static std::unique_ptr<TextRaster> Open(const std::string& fontFile, std::string& error);
    ~TextRaster();
    TextRaster(const TextRaster&) = delete;
    TextRaster& operator=(const TextRaster&) = delete;

    // How the lines of a wrapped text sit against each other.
    enum class LineAlign { Left, Center, Right };

    // `wrapWidth` in pixels (0: no wrapping). Empty when nothing can be drawn.
    GlyphImage Render(const std::string& utf8, int pixelSize, int wrapWidth,
                      LineAlign align = LineAlign::Left);

private:
    TextRaster() = default;
    TTF_Font* FontAt(int pixelSize);

    std::string file;
    std::map<int, TTF_Font*> fonts;
    bool started = false;
};

} // namespace desktop::render
