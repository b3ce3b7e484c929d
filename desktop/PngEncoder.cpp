#include "desktop/PngEncoder.h"

#include <png.h>

namespace desktop {

bool EncodePng(int width, int height, PngChannels channels, std::span<const std::uint8_t> pixels,
               std::string& bytes, std::string& error) {
    bytes.clear();
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = channels == PngChannels::Rgba ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // The first call measures, the second writes.
    png_alloc_size_t size = 0;
    bool ok = png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), 0, nullptr) != 0;
    if (ok) {
        bytes.assign(size, '\0');
        ok = png_image_write_to_memory(&png, bytes.data(), &size, 0, pixels.data(), 0, nullptr) != 0;
        bytes.resize(ok ? size : 0);
    }
    if (!ok) error = png.message;
    png_image_free(&png);
    return ok;
}

} // namespace desktop
