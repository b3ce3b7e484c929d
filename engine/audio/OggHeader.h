// An Ogg Vorbis file's length and format from its container alone: the identification header in the
// first page and the granule position of the stream's last page. Setting up a decoder only to learn a
// clip's length is most of a scene's first load.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

struct OggVorbisHeader {
    std::int64_t frames = 0; // samples per channel
    int channels = 0;
    int sampleRate = 0; // Hz
};

// nullopt when the bytes are not one plain Vorbis stream whose first and last pages check out (chained
// or multiplexed streams, a damaged page, a start offset): the caller then asks the full decoder.
std::optional<OggVorbisHeader> ReadOggVorbisHeader(std::string_view head, std::string_view tail);
std::optional<OggVorbisHeader> ReadOggVorbisHeader(const std::filesystem::path& file);

} // namespace engine
