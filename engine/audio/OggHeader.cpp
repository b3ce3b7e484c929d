#include "engine/audio/OggHeader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

constexpr std::size_t PageHeaderSize = 27;
// A page is at most 27 + 255 + 255 * 255 bytes, so the last page starts within this much of the end.
constexpr std::size_t MaxPage = PageHeaderSize + 255 + 255 * 255;

// A file opened for reading, closed when it goes.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::filesystem::path& path)
        : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadOnlyFile() {
        if (fd >= 0) ::close(fd);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // The size of a regular file; 0 when it is not one or cannot be told.
    std::size_t Size() const {
        struct stat info {};
        return fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
                   ? static_cast<std::size_t>(info.st_size)
                   : 0;
    }
    // Fills `bytes` from `at` on; false when the file ends first or the read fails.
    bool ReadAt(std::size_t at, std::string& bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got =
                ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
            if (got <= 0) return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

private:
    int fd;
};

std::uint32_t Crc(std::string_view bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int b = 0; b < 8; ++b)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The checksum field itself counts as zeros.
        const auto byte = (i >= 22 && i < 26) ? 0u : static_cast<unsigned char>(bytes[i]);
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xff];
    }
    return crc;
}

std::uint64_t Le(std::string_view bytes, std::size_t at, int size) {
    std::uint64_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

struct Page {
    unsigned flags = 0;
    std::int64_t granule = 0;
    std::uint32_t serial = 0;
    std::uint32_t sequence = 0;
    std::string_view body;
    std::size_t size = 0; // header, segment table and body
};

// The page at the start of `bytes`, when it is whole and its checksum holds.
std::optional<Page> PageAt(std::string_view bytes) {
    if (bytes.size() < PageHeaderSize || bytes.substr(0, 4) != "OggS" || bytes[4] != 0) return std::nullopt;
    const std::size_t segments = static_cast<unsigned char>(bytes[26]);
    if (bytes.size() < PageHeaderSize + segments) return std::nullopt;
    std::size_t bodySize = 0;
    for (std::size_t i = 0; i < segments; ++i)
        bodySize += static_cast<unsigned char>(bytes[PageHeaderSize + i]);
    const std::size_t size = PageHeaderSize + segments + bodySize;
    if (bytes.size() < size) return std::nullopt;
    if (Crc(bytes.substr(0, size)) != static_cast<std::uint32_t>(Le(bytes, 22, 4))) return std::nullopt;
    Page page;
    page.flags = static_cast<unsigned char>(bytes[5]);
    page.granule = static_cast<std::int64_t>(Le(bytes, 6, 8));
    page.serial = static_cast<std::uint32_t>(Le(bytes, 14, 4));
    page.sequence = static_cast<std::uint32_t>(Le(bytes, 18, 4));
    page.body = bytes.substr(PageHeaderSize + segments, bodySize);
    page.size = size;
    return page;
}

} // namespace

std::optional<OggVorbisHeader> ReadOggVorbisHeader(std::string_view head, std::string_view tail) {
    // First page: the beginning of the stream, holding the identification header and nothing else.
    const auto first = PageAt(head);
    if (!first || first->flags != 0x02 || first->granule != 0 || first->sequence != 0) return std::nullopt;
    const std::string_view id = first->body;
    if (id.size() != 30 || id[0] != 1 || id.substr(1, 6) != "vorbis" || Le(id, 7, 4) != 0 ||
        (id[29] & 1) == 0)
        return std::nullopt;
    const int channels = static_cast<unsigned char>(id[11]);
    const auto rate = Le(id, 12, 4);
    if (channels == 0 || rate == 0 || rate > 1'000'000) return std::nullopt;
    // A second page that begins another stream means a multiplexed file.
    const std::string_view next = head.substr(first->size);
    if (next.size() < PageHeaderSize || next.substr(0, 4) != "OggS" || (next[5] & 0x02)) return std::nullopt;

    // Last page: the end of this stream, found from the back of the file and reaching to its end.
    for (std::size_t at = tail.size() < 4 ? 0 : tail.size() - 3; at-- > 0;) {
        if (tail[at] != 'O' || tail.compare(at, 4, "OggS") != 0) continue;
        const auto last = PageAt(tail.substr(at));
        if (!last || last->size != tail.size() - at) continue;
        if (last->serial != first->serial || (last->flags & 0x04) == 0 || last->granule <= 0)
            return std::nullopt;
        return OggVorbisHeader{last->granule, channels, static_cast<int>(rate)};
    }
    return std::nullopt;
}

std::optional<OggVorbisHeader> ReadOggVorbisHeader(const std::filesystem::path& file) {
    const ReadOnlyFile in(file);
    const std::size_t size = in.Size();
    if (size == 0) return std::nullopt;
    // The first two pages' headers fit in this; the second page need not be read whole.
    const std::size_t headSize = std::min<std::size_t>(size, 4096);
    std::string head;
    // The last page is usually a few kilobytes; only a large one needs the longest a page can be.
    for (const std::size_t want : {std::size_t{8192}, MaxPage}) {
        const std::size_t tailSize = std::min(size, want);
        std::string tail(tailSize, '\0');
        if (!in.ReadAt(size - tailSize, tail)) return std::nullopt;
        // A file no longer than the tail was read whole with it.
        if (tailSize == size) return ReadOggVorbisHeader(std::string_view(tail).substr(0, headSize), tail);
        if (head.empty()) {
            head.assign(headSize, '\0');
            if (!in.ReadAt(0, head)) return std::nullopt;
        }
        if (auto info = ReadOggVorbisHeader(head, tail)) return info;
    }
    return std::nullopt;
}

} // namespace engine
