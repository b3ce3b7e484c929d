#include "game/progression/StoreFile.h"

#include "engine/core/Log.h"

namespace game::progression::detail {

namespace {

std::string Tagged(std::string_view owner, std::string_view text) {
    return "[" + std::string(owner) + "] " + std::string(text);
}

// Moves an unusable file out of the way under the first free "<file>.corrupt" name; returns that name,
// or "" when it could not be moved.
std::string KeepAside(engine::DataFolder& folder, std::string_view fileName) {
    const std::string base = std::string(fileName) + ".corrupt";
    for (int n = 1; n <= 100; ++n) {
        const std::string aside = n == 1 ? base : base + std::to_string(n);
        if (folder.Exists(aside)) continue;
        return folder.Rename(fileName, aside) ? aside : std::string();
    }
    return {};
}

FileState Unusable(engine::DataFolder& folder, std::string_view fileName, std::string_view owner,
                   const std::string& why) {
    const std::string aside = KeepAside(folder, fileName);
    const std::string kept = aside.empty() ? "it could not be moved aside" : "kept as " + aside;
    engine::Log::Warning(
        Tagged(owner, std::string(fileName) + " is unreadable (" + why + "); " + kept + ", starting empty"));
    return FileState::Unusable;
}

} // namespace

FileState ReadStoreText(engine::DataFolder& folder, std::string_view fileName, std::string_view owner,
                        std::string& text) {
    if (!folder.Exists(fileName)) return FileState::Missing;
    std::string error;
    std::optional<std::string> read = folder.Read(fileName, &error);
    if (!read) return Unusable(folder, fileName, owner, error);
    text = std::move(*read);
    return FileState::Read;
}

FileState ReportUnusable(engine::DataFolder& folder, std::string_view fileName, std::string_view owner,
                         const engine::RecordResult& result) {
    if (result.status == engine::RecordStatus::Empty) return FileState::Empty;
    return Unusable(folder, fileName, owner, result.error);
}

void WarnEmpty(std::string_view fileName, std::string_view owner) {
    engine::Log::Warning(Tagged(owner, std::string(fileName) + " holds no record; starting empty"));
}

void WriteStoreText(engine::DataFolder& folder, std::string_view fileName, std::string_view owner,
                    std::string_view text) {
    if (engine::IoResult written = folder.Write(fileName, text); !written)
        engine::Log::Error(Tagged(owner, "Save failed: " + written.error));
}

} // namespace game::progression::detail
