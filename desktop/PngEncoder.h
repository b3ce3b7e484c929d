// PNG encoding of 8-bit pixel rows (top row first) in memory: the screenshot's frame and the office
// generator's map both go through it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace desktop {

enum class PngChannels { Rgb = 3, Rgba = 4 };

// The file's bytes in `bytes`; false with the encoder's message in `error` (nothing in `bytes`).
// `pixels` holds width * height * channels bytes.
bool EncodePng(int width, int height, PngChannels channels, std::span<const std::uint8_t> pixels,
               std::string& bytes, std::string& error);

} // namespace desktop
