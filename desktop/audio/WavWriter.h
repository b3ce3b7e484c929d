// A WAV file written as the sound comes: the samples stream into a temporary file beside the target, the
// header's sizes are filled in at the end and the file appears whole on Finish, so memory stays flat
// however long the recording and a crash leaves no torn file.
#pragma once

#include "desktop/audio/OpenAlMixer.h"
#include "engine/platform/DataFolder.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace desktop {

// The 44-byte header of a PCM WAV file of interleaved 16-bit samples.
std::string WavHeader(std::uint32_t dataBytes, int channels, int sampleRate);

class WavWriter final : public OpenAlMixer::Sink {
public:
    // The temporary file is made at once; nullptr with `error` set when it cannot be.
    static std::unique_ptr<WavWriter> Create(const std::filesystem::path& file, int channels, int sampleRate,
                                             std::string& error);

    void Write(std::span<const std::int16_t> samples) override;
    // Fills in the sizes and puts the file in place. Dropped without it, nothing is left.
    [[nodiscard]] engine::IoResult Finish();
    std::uint64_t DataBytes() const { return dataBytes; }

private:
    explicit WavWriter(engine::PendingFile file);

    engine::PendingFile file;
    std::uint64_t dataBytes = 0;
    std::string bytes; // one write's little-endian samples
};

} // namespace desktop
