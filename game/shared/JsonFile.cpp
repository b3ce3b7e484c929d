/*
 * Turns the outcome of reading a file into one status with either a JSON object or an error text,
 * and moves unusable files aside. Reading never changes the folder; only KeepUnusableFileAside
 * does, when a caller asks for it.
 */
#include "game/shared/JsonFile.h"

#include "engine/core/Log.h"

namespace game {

JsonFileRead ReadJsonFile(const engine::DataFolder& folder, std::string_view fileName) {
    JsonFileRead read;
    // A new JsonFileRead already has the status Missing.
    if (!folder.Exists(fileName)) return read;
    std::string error;
    std::optional<std::string> text = folder.Read(fileName, &error);
    if (!text) {
        read.status = FileStatus::Error;
        read.error = error;
        return read;
    }
    engine::json::ParseResult parsed = engine::json::Parse(*text);
    // Tested before the value, so that empty text is reported as Empty and not as a parse error.
    if (parsed.empty) {
        read.status = FileStatus::Empty;
    } else if (!parsed.value) {
        read.status = FileStatus::Error;
        read.error = parsed.error;
    } else if (!parsed.value->is_object()) {
        read.status = FileStatus::Error;
        read.error = "expected a JSON object";
    } else {
        read.status = FileStatus::Ok;
        read.value = std::move(parsed.value);
    }
    return read;
}

namespace {

// The first free name of "<file>.corrupt", "<file>.corrupt2", ...; "" when the first hundred are taken.
std::string FreeAsideName(const engine::DataFolder& folder, std::string_view fileName) {
    const std::string base = std::string(fileName) + ".corrupt";
    for (int n = 1; n <= 100; ++n) {
        std::string name = n == 1 ? base : base + std::to_string(n);
        // Only a free name is returned, so an earlier kept copy is not chosen as the target.
        if (!folder.Exists(name)) return name;
    }
    return {};
}

} // namespace

std::string KeepUnusableFileAside(engine::DataFolder& folder, std::string_view fileName,
                                  std::string_view owner, std::string_view why) {
    std::string aside = FreeAsideName(folder, fileName);
    // Clearing the name makes a failed rename look the same as having no free name, so the warning
    // and the returned "" cover both.
    if (!aside.empty() && !folder.Rename(fileName, aside)) aside.clear();
    const std::string kept = aside.empty() ? "it could not be moved aside" : "kept as " + aside;
    engine::Log::Warning("[" + std::string(owner) + "] " + std::string(fileName) + " is unreadable (" +
                         std::string(why) + "); " + kept + ", starting empty");
    return aside;
}

} // namespace game
