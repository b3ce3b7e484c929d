#include "game/shared/JsonFile.h"

namespace game {

JsonFileRead ReadJsonFile(const engine::DataFolder& folder, std::string_view fileName) {
    JsonFileRead read;
    if (!folder.Exists(fileName)) return read;
    std::string error;
    std::optional<std::string> text = folder.Read(fileName, &error);
    if (!text) {
        read.status = FileStatus::Error;
        read.error = error;
        return read;
    }
    engine::json::ParseResult parsed = engine::json::Parse(*text);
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

} // namespace game
