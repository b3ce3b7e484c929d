#include "game/progression/StoreFile.h"

#include "engine/core/Log.h"
#include "engine/platform/SaveWriter.h"
#include "game/shared/JsonFile.h"

namespace game::progression::detail {

namespace {

std::string Tagged(std::string_view owner, std::string_view text) {
    return "[" + std::string(owner) + "] " + std::string(text);
}

// Pairs the two actions so that no caller can return the unusable state without the file having
// been set aside first.
FileState Unusable(engine::DataFolder& folder, std::string_view fileName, std::string_view owner,
                   const std::string& why) {
    KeepUnusableFileAside(folder, fileName, owner, why);
    return FileState::Unusable;
}

} // namespace

FileState ReadStoreText(engine::DataFolder& folder, std::string_view fileName, std::string_view owner,
                        std::string& text) {
    // Tested before reading, so an absent file counts as missing rather than as a read error.
    if (!folder.Exists(fileName)) return FileState::Missing;
    std::string error;
    std::optional<std::string> read = folder.Read(fileName, &error);
    if (!read) return Unusable(folder, fileName, owner, error);
    // The output text is changed only on success; on the other paths the caller's string stays as
    // it was.
    text = std::move(*read);
    return FileState::Read;
}

FileState ReportUnusable(engine::DataFolder& folder, std::string_view fileName, std::string_view owner,
                         const engine::RecordResult& result) {
    // An empty record is told apart from a broken one: its file stays where it is, and the
    // result's error text is not used.
    if (result.status == engine::RecordStatus::Empty) return FileState::Empty;
    return Unusable(folder, fileName, owner, result.error);
}

void WarnEmpty(std::string_view fileName, std::string_view owner) {
    engine::Log::Warning(Tagged(owner, std::string(fileName) + " holds no record; starting empty"));
}

void WriteStoreText(engine::DataFolder& folder, std::string_view fileName, std::string_view owner,
                    std::string_view text) {
    // A failed write is logged and not returned, so callers carry on with their data in memory.
    if (engine::IoResult written = folder.Write(fileName, text); !written)
        engine::Log::Error(Tagged(owner, "Save failed: " + written.error));
}

void HandStoreText(engine::World& world, std::string_view fileName, std::string_view owner,
                   std::string text) {
    std::string tag = Tagged(owner, "Save failed: ");
    const auto report = [tag](const engine::IoResult& failed) { engine::Log::Error(tag + failed.error); };
    if (engine::IoResult handed = world.Saves().Write(fileName, std::move(text), report); !handed)
        report(handed);
}

} // namespace game::progression::detail
