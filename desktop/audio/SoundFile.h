// Sound files read with libsndfile: a header alone (for a clip's length) or every sample as 16-bit PCM
// (for the mixer). WAV, Ogg Vorbis and FLAC, mono or stereo.
#pragma once

#include "engine/audio/SoundFileReader.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

struct DecodedSound {
    std::vector<std::int16_t> samples; // interleaved
    int channels = 0;
    int sampleRate = 0; // Hz
};

class SoundFile {
public:
    // A longer sound is refused rather than decoded into memory: no clip of ours comes near it.
    static constexpr double MaxSeconds = 10 * 60;

    static std::optional<engine::SoundFileInfo> ReadHeader(const std::filesystem::path& file,
                                                           std::string& error);
    static std::optional<DecodedSound> Decode(const std::filesystem::path& file, std::string& error);
    // The same from the bytes of a file in memory.
    static std::optional<engine::SoundFileInfo> ReadHeaderFromMemory(std::string_view bytes,
                                                                     std::string& error);
    static std::optional<DecodedSound> DecodeFromMemory(std::string_view bytes, std::string& error);
};

} // namespace desktop
