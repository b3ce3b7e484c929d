// The persistent data folder: whole-file reads and atomic whole-file writes of the game's data files,
// by plain file name, never outside the folder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class SaveWriter;

struct IoResult {
    bool ok = true;
    std::string error; // what failed and why, naming the file; empty when ok
    explicit operator bool() const { return ok; }
};

// File names come from game code. A name that is empty, "." or "..", holds "/", "\\" or a NUL, or has
// the shape of our temporary files is refused: Read gives nullopt, Write and Delete an error.
//
// Write is atomic: the text goes to ".<name>.tmp-<pid>-<counter>" in the same folder, is synced to
// disk and renamed over the target, then the folder is synced. A crash leaves the old file or the new
// one, never a torn one. Temporary files left by a crash are removed when a DataFolder is made on the
// folder: only files of that exact shape whose process is gone, or untouched for longer than any write
// takes (StaleTempSeconds), so that programs sharing a folder keep each other's writes in progress.
//
// With a SaveWriter on the folder, a file whose write it holds reads (and exists) as the bytes handed to
// it, and Write, Delete and Rename of that file first wait for its write.
class DataFolder {
public:
    // A live write touches its file at least this often (a recording streams into it every frame); one
    // older than this, whatever its process, was left behind.
    static constexpr double StaleTempSeconds = 24 * 60 * 60;
    // Files of the folder are read whole up to this size; a larger one is refused, not read.
    static constexpr std::size_t MaxReadBytes = 16 << 20;

    explicit DataFolder(std::filesystem::path root); // the folder is created on first write
    // $XDG_DATA_HOME/afterhours, else $HOME/.local/share/afterhours, else ./afterhours-data.
    static std::filesystem::path DefaultRoot();

    // Paths
    const std::filesystem::path& Root() const { return root; }
    std::filesystem::path PathOf(std::string_view fileName) const; // a plain join; checks nothing
    static bool IsValidName(std::string_view fileName);

    // Files
    bool Exists(std::string_view fileName) const; // a regular file of that name
    // The whole file; nullopt on failure, with the reason in *error when given.
    std::optional<std::string> Read(std::string_view fileName, std::string* error = nullptr) const;
    [[nodiscard]] IoResult Write(std::string_view fileName, std::string_view text);
    [[nodiscard]] IoResult Delete(std::string_view fileName); // deleting a missing file is ok
    // Renames within the folder, replacing `to` if it exists (atomic).
    [[nodiscard]] IoResult Rename(std::string_view from, std::string_view to);
    // Moves on with every change asked of the file through this folder (a write, delete or rename, and a
    // write handed to its writer), so that a reader can tell that what it read last is still what the
    // file holds. Files share counters (a change of another may move it too), never the other way.
    std::uint64_t ChangeCount(std::string_view fileName) const { return changes[ChangeSlot(fileName)]; }

    // Test hook: called after the temporary file is written and synced, before the rename. Returning
    // false abandons the write there, as a crash would (the temp file stays behind, the target is
    // untouched, Write reports an error). An empty function removes the hook.
    static void SetBeforeRenameHookForTests(std::function<bool(const std::filesystem::path& temp)> hook);

private:
    friend class SaveWriter;

    IoResult CheckName(std::string_view fileName) const;
    void RemoveLeftoverTempFiles() const;
    // The atomic write itself, of a checked name; the only one, whichever thread runs it.
    IoResult WriteChecked(std::string_view fileName, std::string_view text) const;
    void WaitForWriter(std::string_view fileName) const;

    std::filesystem::path root;
    SaveWriter* writer = nullptr; // set by the writer for its lifetime
    static std::size_t ChangeSlot(std::string_view fileName);
    void Changed(std::string_view fileName) { ++changes[ChangeSlot(fileName)]; }
    std::array<std::uint64_t, 64> changes{};
};

// A file written piece by piece (a recording as it goes) and made visible whole, at once, by Commit: the
// bytes go to a temporary file beside the target, named and synced as DataFolder::Write does. Dropped
// without a Commit, the temporary file is removed and the target is untouched.
class PendingFile {
public:
    // The target's folder must exist. Nullopt with the reason in `error` when the temporary file cannot be
    // made.
    static std::optional<PendingFile> Create(const std::filesystem::path& target, std::string& error);
    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&&) = delete;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile();

    // Writing: the first failure is kept and reported by Commit; later writes do nothing.
    void Append(std::string_view bytes);
    void WriteAt(std::uint64_t offset, std::string_view bytes);
    // Syncs, renames over the target and syncs the folder.
    [[nodiscard]] IoResult Commit();
    const std::filesystem::path& TempPath() const { return temp; }

private:
    PendingFile(std::filesystem::path target, std::filesystem::path temp, int fd);
    void Fail(std::string_view what, int error);
    void Discard();

    std::filesystem::path target;
    std::filesystem::path temp;
    int fd = -1;
    IoResult failed; // the first failure
};

// A file at a path the user named (a program's output): written as DataFolder::Write writes, in the
// path's own folder, which must exist.
[[nodiscard]] IoResult WriteFileAt(const std::filesystem::path& path, std::string_view text);

// Whether files can be made in `folder` now: a temporary file is created there and removed. The error
// names the folder and the reason.
[[nodiscard]] IoResult ProbeWritableFolder(const std::filesystem::path& folder);

// A file the programs read (scene, asset, input script, stored mesh...): the whole of a regular file of at
// most `maxBytes`. A folder, a device, a pipe or a larger file is refused without reading it (and without
// blocking), as is a read error; nullopt with the reason, naming the file, in *error when given.
std::optional<std::string> ReadFileAt(const std::filesystem::path& path, std::size_t maxBytes,
                                      std::string* error = nullptr);

} // namespace engine
