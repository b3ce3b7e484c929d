#include "desktop/audio/WavWriter.h"

#include <limits>
#include <utility>

namespace desktop {
namespace {

void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

} // namespace

std::string WavHeader(std::uint32_t dataBytes, int channels, int sampleRate) {
    std::string out;
    out += "RIFF";
    PutLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2); // PCM
    PutLe(out, static_cast<std::uint32_t>(channels), 2);
    PutLe(out, static_cast<std::uint32_t>(sampleRate), 4);
    PutLe(out, static_cast<std::uint32_t>(sampleRate * channels * 2), 4);
    PutLe(out, static_cast<std::uint32_t>(channels * 2), 2);
    PutLe(out, 16, 2);
    out += "data";
    PutLe(out, dataBytes, 4);
    return out;
}

WavWriter::WavWriter(engine::PendingFile file) : file(std::move(file)) {}

std::unique_ptr<WavWriter> WavWriter::Create(const std::filesystem::path& path, int channels, int sampleRate,
                                             std::string& error) {
    std::optional<engine::PendingFile> file = engine::PendingFile::Create(path, error);
    if (!file) return nullptr;
    std::unique_ptr<WavWriter> writer(new WavWriter(std::move(*file)));
    writer->file.Append(WavHeader(0, channels, sampleRate)); // the sizes are known at the end
    return writer;
}

void WavWriter::Write(std::span<const std::int16_t> samples) {
    // The header's sizes are 32 bits; the mixer stops long before (an hour is 0.7 GB).
    if (dataBytes + samples.size() * 2 > std::numeric_limits<std::uint32_t>::max() - 36) return;
    bytes.clear();
    for (std::int16_t sample : samples)
        PutLe(bytes, static_cast<std::uint16_t>(sample), 2);
    file.Append(bytes);
    dataBytes += bytes.size();
}

engine::IoResult WavWriter::Finish() {
    std::string sizes;
    PutLe(sizes, static_cast<std::uint32_t>(36 + dataBytes), 4);
    file.WriteAt(4, sizes);
    sizes.clear();
    PutLe(sizes, static_cast<std::uint32_t>(dataBytes), 4);
    file.WriteAt(40, sizes);
    return file.Commit();
}

} // namespace desktop
