// Shared pieces of the fuzz targets: a quiet log, the input as text, a fresh world per input, and the
// checks that a record read from outside data writes back and reads again to the same record.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/platform/DataFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <unistd.h>

// The leak checker reads this list (from .ci/lsan.supp) in every target, however it is run.
#ifdef AFTERHOURS_LSAN_SUPPRESSIONS
extern "C" const char* __lsan_default_suppressions() {
    return AFTERHOURS_LSAN_SUPPRESSIONS;
}
#endif

namespace fuzz {

// Drops every log line: the loaders log bad input by design, and printing it would slow the run.
inline void QuietLog() {
    static const int sink = engine::Log::AddSink([](const engine::LogLine&) {});
    (void)sink;
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A finding: a broken promise of the code under test, reported the way libFuzzer keeps a crash.
[[noreturn]] inline void Fail(std::string_view what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz check failed: %.*s\n%.*s\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

// Reads a record; when the text holds one, it must write back (one line and multi-line) as text that
// reads to the same record.
template <class R>
void CheckRecordRoundTrip(std::string_view text) {
    R record{};
    if (!engine::RecordFromJson(text, record)) return;
    const std::string once = engine::RecordToJson(record, false);
    for (const bool multiLine : {false, true}) {
        const std::string written = engine::RecordToJson(record, multiLine);
        R again{};
        if (const engine::RecordResult read = engine::RecordFromJson(written, again); !read)
            Fail("a record the game wrote does not read back: " + read.error, written);
        if (engine::RecordToJson(again, false) != once)
            Fail("a record changed on its way through its own file", once + "\n" + written);
    }
}

// Puts the text into the world's data folder under the game's file name.
inline void PutFile(engine::World& world, std::string_view fileName, std::string_view text) {
    if (const engine::IoResult written = world.Data().Write(fileName, text); !written)
        Fail("cannot write the input into the data folder", written.error);
}

} // namespace fuzz

namespace fuzz {

// The file the game wrote must read back as its record.
template <class R>
void CheckStoredRecord(engine::World& world, std::string_view fileName) {
    if (!world.Data().Exists(fileName)) return;
    const std::optional<std::string> text = world.Data().Read(fileName);
    if (!text) Fail("the game's own file cannot be read", fileName);
    R record{};
    if (const engine::RecordResult read = engine::RecordFromJson(*text, record); !read)
        Fail("the game wrote a file that does not read back as its record: " + read.error, *text);
}

} // namespace fuzz
