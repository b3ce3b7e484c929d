#include "desktop/audio/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

namespace desktop {
namespace {

struct CloseFile {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using FileHandle = std::unique_ptr<SNDFILE, CloseFile>;

// libsndfile's virtual IO over bytes in memory.
struct MemoryFile {
    std::string_view bytes;
    sf_count_t position = 0;
};

sf_count_t MemoryLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
    auto& file = *static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(file.bytes.size());
    sf_count_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? size : 0;
    if ((offset > 0 && base > size - offset) || base + offset < 0) return -1;
    file.position = base + offset;
    return file.position;
}

sf_count_t MemoryRead(void* out, sf_count_t count, void* user) {
    auto& file = *static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(file.bytes.size());
    if (count <= 0 || file.position >= size) return 0;
    const sf_count_t n = std::min(count, size - file.position);
    std::memcpy(out, file.bytes.data() + file.position, static_cast<std::size_t>(n));
    file.position += n;
    return n;
}

sf_count_t MemoryWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t MemoryTell(void* user) {
    return static_cast<MemoryFile*>(user)->position;
}

// Only the three kinds we play reach libsndfile: its other decoders (MPEG's among them) print their own
// lines on bytes they half recognise.
bool HasPlayableMagic(std::string_view start) {
    return (start.size() >= 12 && start.starts_with("RIFF") && start.substr(8, 4) == "WAVE") ||
           start.starts_with("RF64") || start.starts_with("OggS") || start.starts_with("fLaC");
}

constexpr const char* NotPlayable = "not a WAV, Ogg Vorbis or FLAC file";

// The header's facts, or why the sound cannot be played.
std::optional<engine::SoundFileInfo> Check(const SF_INFO& info, std::string& error) {
    const int major = info.format & SF_FORMAT_TYPEMASK;
    if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_OGG &&
        major != SF_FORMAT_FLAC) {
        error = NotPlayable;
        return std::nullopt;
    }
    if (info.frames == SF_COUNT_MAX) { // libsndfile's answer when it cannot find the end
        error = "cut short or unreadable: its length cannot be read";
        return std::nullopt;
    }
    if (info.channels != 1 && info.channels != 2) {
        error = std::to_string(info.channels) + " channels (mono or stereo only)";
        return std::nullopt;
    }
    if (info.samplerate < 8000 || info.samplerate > 96000) {
        error = "sample rate " + std::to_string(info.samplerate) + " Hz (8000 to 96000 only)";
        return std::nullopt;
    }
    if (info.frames <= 0) {
        error = "no samples";
        return std::nullopt;
    }
    const double seconds = static_cast<double>(info.frames) / info.samplerate;
    if (seconds > SoundFile::MaxSeconds) {
        error = "longer than " + std::to_string(static_cast<int>(SoundFile::MaxSeconds)) + " s";
        return std::nullopt;
    }
    return engine::SoundFileInfo{static_cast<float>(seconds), info.channels, info.samplerate};
}

std::string Reason(SNDFILE* file) {
    std::string why = sf_strerror(file);
    return why.empty() ? "unreadable" : why;
}

FileHandle OpenPath(const std::filesystem::path& path, SF_INFO& info, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = std::filesystem::exists(path, ec) ? "not a file" : "no such file";
        return nullptr;
    }
    char start[12] = {};
    std::ifstream(path, std::ios::binary).read(start, sizeof start);
    if (!HasPlayableMagic({start, sizeof start})) {
        error = NotPlayable;
        return nullptr;
    }
    FileHandle file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) error = Reason(nullptr);
    return file;
}

FileHandle OpenMemory(MemoryFile& memory, SF_INFO& info, std::string& error) {
    static SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    if (!HasPlayableMagic(memory.bytes.substr(0, std::min<std::size_t>(12, memory.bytes.size())))) {
        error = NotPlayable;
        return nullptr;
    }
    FileHandle file(sf_open_virtual(&io, SFM_READ, &info, &memory));
    if (!file) error = Reason(nullptr);
    return file;
}

std::optional<DecodedSound> ReadAll(SNDFILE* file, const SF_INFO& info, std::string& error) {
    const auto checked = Check(info, error);
    if (!checked) return std::nullopt;
    DecodedSound sound;
    sound.channels = info.channels;
    sound.sampleRate = info.samplerate;
    // Read to the end rather than trusting the header's count, and never past the longest sound.
    const auto maxFrames = static_cast<sf_count_t>(SoundFile::MaxSeconds * info.samplerate);
    std::vector<std::int16_t> chunk(4096 * static_cast<std::size_t>(info.channels));
    sf_count_t total = 0;
    while (total < maxFrames) {
        const sf_count_t wanted = std::min<sf_count_t>(4096, maxFrames - total);
        const sf_count_t got = sf_readf_short(file, chunk.data(), wanted);
        if (got <= 0) break;
        sound.samples.insert(sound.samples.end(), chunk.begin(),
                             chunk.begin() + static_cast<std::ptrdiff_t>(got * info.channels));
        total += got;
    }
    if (sf_error(file) != SF_ERR_NO_ERROR) {
        error = Reason(file);
        return std::nullopt;
    }
    if (sound.samples.empty()) {
        error = "no samples";
        return std::nullopt;
    }
    return sound;
}

} // namespace

std::optional<engine::SoundFileInfo> SoundFile::ReadHeader(const std::filesystem::path& path,
                                                           std::string& error) {
    SF_INFO info{};
    FileHandle file = OpenPath(path, info, error);
    if (!file) return std::nullopt;
    return Check(info, error);
}

std::optional<DecodedSound> SoundFile::Decode(const std::filesystem::path& path, std::string& error) {
    SF_INFO info{};
    FileHandle file = OpenPath(path, info, error);
    if (!file) return std::nullopt;
    return ReadAll(file.get(), info, error);
}

std::optional<engine::SoundFileInfo> SoundFile::ReadHeaderFromMemory(std::string_view bytes,
                                                                     std::string& error) {
    MemoryFile memory{bytes};
    SF_INFO info{};
    FileHandle file = OpenMemory(memory, info, error);
    if (!file) return std::nullopt;
    return Check(info, error);
}

std::optional<DecodedSound> SoundFile::DecodeFromMemory(std::string_view bytes, std::string& error) {
    MemoryFile memory{bytes};
    SF_INFO info{};
    FileHandle file = OpenMemory(memory, info, error);
    if (!file) return std::nullopt;
    return ReadAll(file.get(), info, error);
}

namespace {

// Clip assets read their sound files' headers through this in every program that links the desktop.
// Every world reads them again, so a header read once is kept while its file stays the same.
class SndfileReader final : public engine::SoundFileReader {
public:
    std::optional<engine::SoundFileInfo> ReadHeader(const std::filesystem::path& file,
                                                    std::string& error) const override {
        std::error_code ec;
        const auto stamp = std::filesystem::last_write_time(file, ec);
        const auto size = ec ? 0 : std::filesystem::file_size(file, ec);
        if (ec) return SoundFile::ReadHeader(file, error);
        const std::lock_guard lock(mutex);
        auto it = known.find(file.string());
        if (it != known.end() && it->second.stamp == stamp && it->second.size == size) return it->second.info;
        auto info = SoundFile::ReadHeader(file, error);
        if (info) known[file.string()] = {stamp, size, *info};
        return info;
    }

private:
    struct Known {
        std::filesystem::file_time_type stamp;
        std::uintmax_t size = 0;
        engine::SoundFileInfo info;
    };
    mutable std::mutex mutex;
    mutable std::map<std::string, Known> known;
};

const SndfileReader reader;
const bool readerInstalled = (engine::SoundFileReader::Install(&reader), true);

} // namespace

} // namespace desktop
