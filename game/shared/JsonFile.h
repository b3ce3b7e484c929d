// Whole-file JSON records in the data folder: one read that tells a missing, empty, broken and good
// file apart, one atomic write, and keeping an unusable file out of the way of the next write.
#pragma once

#include "engine/core/Json.h"
#include "engine/core/Reflection.h"
#include "engine/platform/DataFolder.h"

#include <optional>
#include <string>
#include <string_view>

namespace game {

enum class FileStatus { Missing, Empty, Ok, Error };

struct JsonFileRead {
    FileStatus status = FileStatus::Missing;
    std::optional<engine::json::Json> value; // a JSON object when Ok
    std::string error;                       // when Error
};

// Reads and parses the file; a top-level value that is not an object is an error.
JsonFileRead ReadJsonFile(const engine::DataFolder& folder, std::string_view fileName);

// Reads a record from a parsed object; missing keys keep `record`'s values. On error `record` is left
// as it was and the message is returned.
template <class R>
std::optional<std::string> ReadRecord(const engine::json::Json& object, R& record) {
    R result = record;
    engine::ReadContext context;
    engine::ReadRecord(engine::TypeOf<R>(), &result, object, context);
    if (context.Failed()) return context.errors.front();
    record = std::move(result);
    return std::nullopt;
}

// Reads a record file in one step: the status, and on Ok the record filled in.
template <class R>
JsonFileRead ReadRecordFile(const engine::DataFolder& folder, std::string_view fileName, R& record) {
    JsonFileRead read = ReadJsonFile(folder, fileName);
    if (read.status != FileStatus::Ok) return read;
    if (auto error = ReadRecord(*read.value, record)) {
        read.status = FileStatus::Error;
        read.error = *error;
    }
    return read;
}

// Writes the record as the whole file, atomically.
template <class R>
[[nodiscard]] engine::IoResult WriteRecordFile(engine::DataFolder& folder, std::string_view fileName,
                                               const R& record, bool multiLine) {
    return folder.Write(fileName, engine::RecordToJson(record, multiLine));
}

// Moves a file that cannot be used under the first free name of "<file>.corrupt", "<file>.corrupt2", ...
// so that the next save cannot destroy what it held, and logs one warning tagged with `owner` that names
// the file, why it is unusable (`why`) and where it went. Returns that name, or "" when it could not be
// moved.
std::string KeepUnusableFileAside(engine::DataFolder& folder, std::string_view fileName,
                                  std::string_view owner, std::string_view why);

} // namespace game
