// Reading and writing one progression record as a whole file of the data folder, with the warnings a
// store gives for a file it cannot use. (A candidate for game/shared once more subsystems need it.)
#pragma once

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/platform/DataFolder.h"

#include <string>
#include <string_view>

namespace game::progression {

enum class FileState { Read, Missing, Empty, Unusable };

// Reads the file into `record` (changed only when Read). A read failure or broken text logs a warning
// naming `owner` and the file, and the file is moved aside as "<file>.corrupt" (or ".corrupt2", ...)
// so that a later save cannot destroy what it held. Empty text is Empty, with no line.
template <class R>
FileState LoadRecordFile(engine::DataFolder& folder, std::string_view fileName, std::string_view owner,
                         R& record);

// The stores that always hold a record: reads the file; when it is missing or unusable (empty text
// logs a warning too) the record becomes a new empty one, handed to the world's save writer so that a
// first start does not wait on the disk in its scene load. The folder reads it from the writer until it
// is on disk; a failed write logs an error naming `owner` when the writer tells of it.
template <class R>
void LoadOrCreateRecordFile(engine::World& world, std::string_view fileName, std::string_view owner,
                            R& record);

// Writes the record over the whole file (atomically); a failure logs an error naming `owner`.
template <class R>
void SaveRecordFile(engine::DataFolder& folder, std::string_view fileName, std::string_view owner,
                    const R& record, bool multiLine);

namespace detail {
// The file's text when it exists and reads; FileState::Unusable is logged and the file kept aside.
FileState ReadStoreText(engine::DataFolder& folder, std::string_view fileName, std::string_view owner,
                        std::string& text);
FileState ReportUnusable(engine::DataFolder& folder, std::string_view fileName, std::string_view owner,
                         const engine::RecordResult& result);
void WarnEmpty(std::string_view fileName, std::string_view owner);
void WriteStoreText(engine::DataFolder& folder, std::string_view fileName, std::string_view owner,
                    std::string_view text);
void HandStoreText(engine::World& world, std::string_view fileName, std::string_view owner, std::string text);
} // namespace detail

template <class R>
FileState LoadRecordFile(engine::DataFolder& folder, std::string_view fileName, std::string_view owner,
                         R& record) {
    std::string text;
    if (FileState state = detail::ReadStoreText(folder, fileName, owner, text); state != FileState::Read)
        return state;
    const engine::RecordResult result = engine::RecordFromJson(text, record);
    if (!result) return detail::ReportUnusable(folder, fileName, owner, result);
    return FileState::Read;
}

template <class R>
void LoadOrCreateRecordFile(engine::World& world, std::string_view fileName, std::string_view owner,
                            R& record) {
    const FileState state = LoadRecordFile(world.Data(), fileName, owner, record);
    if (state == FileState::Read) return;
    if (state == FileState::Empty) detail::WarnEmpty(fileName, owner);
    record = R{};
    detail::HandStoreText(world, fileName, owner, engine::RecordToJson(record, false));
}

template <class R>
void SaveRecordFile(engine::DataFolder& folder, std::string_view fileName, std::string_view owner,
                    const R& record, bool multiLine) {
    detail::WriteStoreText(folder, fileName, owner, engine::RecordToJson(record, multiLine));
}

} // namespace game::progression
