#include "engine/platform/DataFolder.h"

#include "engine/core/Log.h"
#include "engine/platform/SaveWriter.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTempMarker = ".tmp-";

// One hook serves every DataFolder in the process. Nothing locks it, so set it while no Write is
// running.
std::function<bool(const fs::path&)>& BeforeRenameHook() {
    static std::function<bool(const fs::path&)> hook;
    return hook;
}

std::string ErrnoMessage(int error) {
    return std::generic_category().message(error);
}

IoResult Failure(std::string message) {
    return {false, std::move(message)};
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Closes on scope exit; Close() reports the error of an explicit close.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    // A copy would close the same descriptor number twice, and by then the number might belong to
    // another file.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    explicit operator bool() const { return fd >= 0; }
    int Get() const { return fd; }
    // Gives up the number before closing, so the destructor does not close it again even when this
    // close reports an error.
    int Close() { return ::close(std::exchange(fd, -1)); }

private:
    int fd;
};

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// ".<name>.tmp-<pid>-<counter>": the pid, or nullopt for any other name.
std::optional<long> TempNamePid(std::string_view name) {
    const auto marker = name.rfind(kTempMarker);
    if (!name.starts_with('.') || marker == std::string_view::npos || marker < 2) return std::nullopt;
    const std::string_view numbers = name.substr(marker + kTempMarker.size());
    const auto dash = numbers.find('-');
    if (dash == std::string_view::npos || !AllDigits(numbers.substr(0, dash)) ||
        !AllDigits(numbers.substr(dash + 1)))
        return std::nullopt;
    const std::string_view pid = numbers.substr(0, dash);
    return pid.size() > 9 ? -1 : std::stol(std::string(pid)); // no process has so long a number
}

bool IsTempName(std::string_view name) {
    return TempNamePid(name).has_value();
}

// A process that may still be writing: it runs (or exists under another user, which kill cannot signal).
bool ProcessRuns(long pid) {
    if (pid <= 0) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool IsStale(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    const auto changed = entry.last_write_time(error);
    if (error) return false;
    const auto age = std::filesystem::file_time_type::clock::now() - changed;
    return std::chrono::duration<double>(age).count() > DataFolder::StaleTempSeconds;
}

// The counter separates writes within this process, also from several threads, and the process id
// separates programs.
std::string TempName(std::string_view name) {
    static std::atomic<unsigned long> counter{0};
    return "." + std::string(name) + std::string(kTempMarker) + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1));
}

// Makes a rename or unlink in the folder durable. Some file systems cannot sync a folder (EINVAL);
// there is nothing more to do on those.
int SyncFolder(const fs::path& folder) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir) return errno;
    // Returns 0 or the errno value. The value is taken before the descriptor's destructor runs, so
    // closing cannot change it.
    if (::fsync(dir.Get()) != 0 && errno != EINVAL) return errno;
    return 0;
}

// One write call may take only part of the text, so the rest is offered again until none is left.
// On failure errno still holds the reason for the caller.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

} // namespace

DataFolder::DataFolder(fs::path root) : root(std::move(root)) {
    RemoveLeftoverTempFiles();
}

fs::path DataFolder::DefaultRoot() {
    // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // An empty variable counts as unset, here and for HOME.
    if (dataHome && *dataHome && fs::path(dataHome).is_absolute()) return fs::path(dataHome) / "afterhours";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "afterhours";
    return fs::path(".") / "afterhours-data";
}

fs::path DataFolder::PathOf(std::string_view fileName) const {
    return root / fs::path(fileName);
}

bool DataFolder::IsValidName(std::string_view name) {
    // Without a separator, only a name that is exactly ".." leaves the folder ("night..wav" does not).
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos && !IsTempName(name);
}

IoResult DataFolder::CheckName(std::string_view fileName) const {
    if (IsValidName(fileName)) return {};
    return Failure("refused file name '" + std::string(fileName) +
                   "': not a plain file name in the data folder");
}

bool DataFolder::Exists(std::string_view fileName) const {
    if (!IsValidName(fileName)) return false;
    if (writer && writer->Holds(fileName)) return true;
    std::error_code error;
    return fs::is_regular_file(PathOf(fileName), error);
}

std::optional<std::string> DataFolder::Read(std::string_view fileName, std::string* error) const {
    if (auto name = CheckName(fileName); !name) {
        if (error) *error = name.error;
        return std::nullopt;
    }
    if (writer) {
        std::optional<std::string> pending = writer->Pending(fileName);
        if (pending && pending->size() <= MaxReadBytes) return pending;
        if (pending) {
            if (error)
                *error = "cannot read " + Quoted(PathOf(fileName)) + ": larger than " +
                         std::to_string(MaxReadBytes) + " bytes";
            return std::nullopt;
        }
    }
    return ReadFileAt(PathOf(fileName), MaxReadBytes, error);
}

std::size_t DataFolder::ChangeSlot(std::string_view fileName) {
    return std::hash<std::string_view>{}(fileName) % std::tuple_size_v<decltype(changes)>;
}

void DataFolder::WaitForWriter(std::string_view fileName) const {
    if (writer) writer->WaitFor(fileName);
}

IoResult DataFolder::Write(std::string_view fileName, std::string_view text) {
    if (auto name = CheckName(fileName); !name) return name;
    WaitForWriter(fileName);
    Changed(fileName);
    return WriteChecked(fileName, text);
}

IoResult DataFolder::WriteChecked(std::string_view fileName, std::string_view text) const {
    const fs::path target = PathOf(fileName);
    std::error_code folderError;
    fs::create_directories(root, folderError);
    if (folderError)
        return Failure("cannot write " + Quoted(target) +
                       ": cannot create the data folder: " + ErrnoMessage(folderError.value()));
    std::string error;
    std::optional<PendingFile> file = PendingFile::Create(target, error);
    if (!file) return Failure(error);
    file->Append(text);
    return file->Commit();
}

IoResult DataFolder::Delete(std::string_view fileName) {
    if (auto name = CheckName(fileName); !name) return name;
    WaitForWriter(fileName);
    Changed(fileName);
    const fs::path path = PathOf(fileName);
    if (::unlink(path.c_str()) != 0) {
        if (errno == ENOENT) return {};
        return Failure("cannot delete " + Quoted(path) + ": " + ErrnoMessage(errno));
    }
    if (const int error = SyncFolder(root))
        return Failure("deleted " + Quoted(path) + ", but the folder did not sync: " + ErrnoMessage(error));
    return {};
}

IoResult DataFolder::Rename(std::string_view from, std::string_view to) {
    if (auto name = CheckName(from); !name) return name;
    if (auto name = CheckName(to); !name) return name;
    WaitForWriter(from);
    WaitForWriter(to);
    Changed(from);
    Changed(to);
    const fs::path source = PathOf(from);
    const fs::path target = PathOf(to);
    if (::rename(source.c_str(), target.c_str()) != 0)
        return Failure("cannot rename " + Quoted(source) + " to " + Quoted(target) + ": " +
                       ErrnoMessage(errno));
    if (const int error = SyncFolder(root))
        return Failure("renamed " + Quoted(source) + ", but the folder did not sync: " + ErrnoMessage(error));
    return {};
}

void DataFolder::SetBeforeRenameHookForTests(std::function<bool(const fs::path& temp)> hook) {
    BeforeRenameHook() = std::move(hook);
}

void DataFolder::RemoveLeftoverTempFiles() const {
    std::error_code error;
    if (!fs::is_directory(root, error)) return;
    // Stepped by hand: the range-for increment throws on error.
    for (fs::directory_iterator entry(root, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path& path = entry->path();
        std::error_code entryError;
        const std::optional<long> pid = TempNamePid(path.filename().string());
        if (!pid || !entry->is_regular_file(entryError)) continue;
        if (ProcessRuns(*pid) && !IsStale(*entry)) continue; // another program's write in progress
        if (fs::remove(path, entryError))
            Log::Warning("Removed " + Quoted(path) + ", an unfinished write of an earlier run");
        else if (entryError)
            Log::Warning("Cannot remove the unfinished write " + Quoted(path) + ": " + entryError.message());
    }
    if (error) Log::Warning("Cannot list the data folder " + Quoted(root) + ": " + error.message());
}

PendingFile::PendingFile(fs::path target, fs::path temp, int fd)
    : target(std::move(target)), temp(std::move(temp)), fd(fd) {}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : target(std::move(other.target)), temp(std::move(other.temp)), fd(std::exchange(other.fd, -1)),
      failed(std::move(other.failed)) {
    other.temp.clear();
}

PendingFile::~PendingFile() {
    Discard();
}

std::optional<PendingFile> PendingFile::Create(const fs::path& target, std::string& error) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    fs::path temp = folder / TempName(target.filename().string());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + Quoted(target) + ": cannot create a temporary file: " + ErrnoMessage(errno);
        return std::nullopt;
    }
    return PendingFile(target, std::move(temp), fd);
}

void PendingFile::Fail(std::string_view what, int error) {
    if (failed)
        failed = Failure("cannot write " + Quoted(target) + ": " + std::string(what) + ErrnoMessage(error));
}

void PendingFile::Discard() {
    if (fd >= 0) ::close(std::exchange(fd, -1));
    if (!temp.empty()) ::unlink(temp.c_str());
    temp.clear();
}

void PendingFile::Append(std::string_view bytes) {
    if (!failed || fd < 0) return;
    if (!WriteAll(fd, bytes)) Fail("", errno);
}

void PendingFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
    if (!failed || fd < 0) return;
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) continue;
            return Fail("", errno);
        }
        bytes.remove_prefix(static_cast<size_t>(written));
        offset += static_cast<std::uint64_t>(written);
    }
}

IoResult PendingFile::Commit() {
    if (fd < 0 || temp.empty()) return Failure("cannot write " + Quoted(target) + ": already finished");
    const auto discard = [this](std::string_view what) {
        Fail(what, errno);
        IoResult result = failed;
        Discard();
        return result;
    };
    if (!failed) return discard("");
    if (::fsync(fd) != 0) return discard("sync: ");
    if (::close(std::exchange(fd, -1)) != 0) return discard("close: ");

    if (const auto& hook = BeforeRenameHook(); hook && !hook(temp)) {
        temp.clear(); // left behind, as a crash would leave it
        return Failure("write of " + Quoted(target) + " abandoned before its rename");
    }
    // A device node or a pipe at the target would be replaced by a plain file.
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
        failed = Failure("cannot write " + Quoted(target) + ": it exists and is not a regular file");
        return discard("");
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) return discard("rename: ");
    temp.clear();
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (const int error = SyncFolder(folder))
        return Failure("cannot write " + Quoted(target) +
                       ": written, but the folder did not sync: " + ErrnoMessage(error));
    return {};
}

IoResult WriteFileAt(const std::filesystem::path& path, std::string_view text) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return {false, "cannot write '" + path.string() + "': no folder '" + folder.string() + "'"};
    DataFolder target(folder);
    return target.Write(path.filename().string(), text);
}

} // namespace engine

namespace engine {

IoResult ProbeWritableFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return Failure("cannot write files in " + Quoted(folder) + ": not a folder");
    const fs::path probe = folder / TempName("probe");
    FileDescriptor file(::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!file) return Failure("cannot write files in " + Quoted(folder) + ": " + ErrnoMessage(errno));
    file.Close();
    ::unlink(probe.c_str());
    return {};
}

std::optional<std::string> ReadFileAt(const std::filesystem::path& path, std::size_t maxBytes,
                                      std::string* error) {
    const auto fail = [error](std::string message) -> std::optional<std::string> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    // Non-blocking so that a pipe of that name cannot hang the read; it is refused below.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file) return fail("cannot open " + Quoted(path) + ": " + ErrnoMessage(errno));
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        return fail("cannot read " + Quoted(path) + ": " + ErrnoMessage(errno));
    if (!S_ISREG(info.st_mode)) return fail("cannot read " + Quoted(path) + ": not a regular file");
    const auto tooLarge = [&] {
        return fail("cannot read " + Quoted(path) + ": larger than " + std::to_string(maxBytes) + " bytes");
    };
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return tooLarge();

    std::string text;
    text.reserve(static_cast<size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            return fail("cannot read " + Quoted(path) + ": " + ErrnoMessage(errno));
        }
        if (text.size() + static_cast<size_t>(count) > maxBytes) return tooLarge(); // it grew
        text.append(buffer, static_cast<size_t>(count));
    }
    return text;
}

} // namespace engine
