// The persistent data folder: whole-file reads and atomic whole-file writes of the game's data files,
// by plain file name, never outside the folder.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct IoResult {
    bool ok = true;
    std::string error; // what failed and why, naming the file; empty when ok
    explicit operator bool() const { return ok; }
};

// File names come from game code. A name that is empty, ".", absolute, holds "/", "\\", "..", a NUL,
// or has the shape of our temporary files is refused: Read gives nullopt, Write and Delete an error.
//
// Write is atomic: the text goes to ".<name>.tmp-<pid>-<counter>" in the same folder, is synced to
// disk and renamed over the target, then the folder is synced. A crash leaves the old file or the new
// one, never a torn one. Temporary files left by a crash are removed when a DataFolder is made on the
// folder (only files of that exact shape). Two programs sharing one folder at once are not supported.
class DataFolder {
public:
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

    // Test hook: called after the temporary file is written and synced, before the rename. Returning
    // false abandons the write there, as a crash would (the temp file stays behind, the target is
    // untouched, Write reports an error). An empty function removes the hook.
    static void SetBeforeRenameHookForTests(std::function<bool(const std::filesystem::path& temp)> hook);

private:
    IoResult CheckName(std::string_view fileName) const;
    void RemoveLeftoverTempFiles() const;

    std::filesystem::path root;
};

// A file at a path the user named (a program's output): written as DataFolder::Write writes, in the
// path's own folder, which must exist.
[[nodiscard]] IoResult WriteFileAt(const std::filesystem::path& path, std::string_view text);

} // namespace engine
