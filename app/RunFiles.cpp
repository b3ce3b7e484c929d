#include "app/RunFiles.h"

#include "engine/platform/DataFolder.h"

#include <system_error>

namespace app {
namespace {

namespace fs = std::filesystem;

// The path with every link and "." or ".." of its existing part resolved, so that two spellings of one
// file compare equal.
fs::path Resolved(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
    return error ? fs::absolute(path).lexically_normal() : resolved;
}

bool IsInside(const fs::path& file, const fs::path& folder) {
    const fs::path inner = Resolved(file), outer = Resolved(folder);
    auto at = inner.begin();
    for (auto part = outer.begin(); part != outer.end(); ++part, ++at) {
        if (part->empty()) continue; // a trailing separator
        if (at == inner.end() || *at != *part) return false;
    }
    return true;
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

std::string FolderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path().string() : ".";
}

std::string CheckOutput(const NamedPath& output, const RunFiles& files) {
    const std::string what = output.flag + " " + Quoted(output.path);
    if (output.path.empty()) return output.flag + " names no file";
    if (output.path.filename().empty() || output.path.filename() == "." || output.path.filename() == "..")
        return what + " names a folder, not a file";
    std::error_code error;
    const fs::file_status status = fs::status(output.path, error);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return what + " exists and is not a regular file; it would be replaced";
    if (!files.dataFolder.empty() && IsInside(output.path, files.dataFolder))
        return what + " is inside the data folder " + Quoted(files.dataFolder) +
               ", where the game keeps its saves";
    if (!files.scenesFolder.empty() && IsInside(output.path, files.scenesFolder))
        return what + " is inside the scenes folder " + Quoted(files.scenesFolder) + ", which the game reads";
    const fs::path resolved = Resolved(output.path);
    for (const NamedPath& other : files.outputs)
        if (&other != &output && !other.path.empty() && Resolved(other.path) == resolved)
            return what + " is also the file of " + other.flag;
    for (const NamedPath& input : files.inputs)
        if (!input.path.empty() && Resolved(input.path) == resolved)
            return what + " is the file " + input.flag + " reads";
    const fs::path folder = FolderOf(output.path);
    if (!fs::is_directory(folder, error)) return what + ": no folder " + Quoted(folder);
    if (engine::IoResult probe = engine::ProbeWritableFolder(folder); !probe)
        return output.flag + ": " + probe.error;
    return {};
}

// The data folder is made on the first write: when it is missing, its nearest existing ancestor must take
// a new folder.
std::string CheckDataFolder(const fs::path& dataFolder) {
    std::error_code error;
    fs::path existing = fs::absolute(dataFolder, error);
    while (!fs::exists(fs::symlink_status(existing, error)) && existing.has_parent_path() &&
           existing != existing.parent_path())
        existing = existing.parent_path();
    if (!fs::is_directory(existing, error))
        return "the data folder " + Quoted(dataFolder) +
               (existing == fs::absolute(dataFolder, error)
                    ? " is not a folder"
                    : " cannot be made: " + Quoted(existing) + " is not a folder");
    if (engine::IoResult probe = engine::ProbeWritableFolder(existing); !probe)
        return "the data folder " + Quoted(dataFolder) + " takes no saves: " + probe.error;
    return {};
}

} // namespace

std::string CheckRunFiles(const RunFiles& files) {
    for (const NamedPath& output : files.outputs)
        if (std::string refused = CheckOutput(output, files); !refused.empty()) return refused;
    if (!files.dataFolder.empty()) return CheckDataFolder(files.dataFolder);
    return {};
}

} // namespace app
