#include "desktop/render/TextRaster.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

namespace desktop::render {

std::unique_ptr<TextRaster> TextRaster::Open(const std::string& fontFile, std::string& error) {
    std::unique_ptr<TextRaster> raster(new TextRaster());
    if (TTF_Init() != 0) {
        error = std::string("cannot start SDL2_ttf: ") + TTF_GetError();
        return nullptr;
    }
    raster->started = true;
    raster->file = fontFile;
    if (!raster->FontAt(16)) {
        error = "cannot open the font " + fontFile +
                (std::filesystem::exists(fontFile) ? ": " : " (no such file): ") + TTF_GetError();
        return nullptr;
    }
    return raster;
}

TextRaster::~TextRaster() {
    for (auto& [size, font] : fonts)
        TTF_CloseFont(font);
    if (started) TTF_Quit();
}

TTF_Font* TextRaster::FontAt(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (auto found = fonts.find(pixelSize); found != fonts.end()) return found->second;
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (font) fonts.emplace(pixelSize, font);
    return font;
}

GlyphImage TextRaster::Render(const std::string& utf8, int pixelSize, int wrapWidth, LineAlign align) {
    GlyphImage image;
    TTF_Font* font = FontAt(pixelSize);
    if (!font || utf8.empty()) return image;
    // The font is shared by every text of its size: each render sets its own line alignment.
    TTF_SetFontWrappedAlign(font, align == LineAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                  : align == LineAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_LEFT);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), white,
                                                           static_cast<Uint32>(std::max(0, wrapWidth)));
    if (!rendered) return image;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!surface) return image;
    image.width = surface->w;
    image.height = surface->h;
    image.alpha.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    SDL_LockSurface(surface);
    for (int y = 0; y < image.height; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) +
                          static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < image.width; ++x)
            image.alpha[static_cast<std::size_t>(y * image.width + x)] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return image;
}

} // namespace desktop::render
