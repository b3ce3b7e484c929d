#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace engine {
namespace {

struct SinkEntry {
    int id;
    Log::Sink sink;
};

struct LogState {
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    std::function<double()> clock;
};

// Built on first use, so logging from another file's static initialiser works too.
LogState& State() {
    static LogState state;
    return state;
}

} // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    LogLine line{level, std::string(text), state.clock ? state.clock() : 0.0};
    if (state.sinks.empty()) {
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.text.c_str());
        return;
    }
    // A sink may add or remove sinks; walk a copy.
    auto sinks = state.sinks;
    for (auto& entry : sinks)
        entry.sink(line);
}

int Log::AddSink(Sink sink) {
    LogState& state = State();
    // Ids start at 1 and are not reused after removal, so a stale id removes nothing.
    int id = state.nextId++;
    state.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::SetClock(std::function<double()> clock) {
    State().clock = std::move(clock);
}

const char* Log::LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

// The sink holds this object's address, so the destructor must remove it.
LogCapture::LogCapture() : sinkId(Log::AddSink([this](const LogLine& line) { lines.push_back(line); })) {}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId);
}

int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; }));
}

// A line counts once however often the fragment occurs in it.
int LogCapture::CountContaining(std::string_view fragment) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) {
        return l.text.find(fragment) != std::string::npos;
    }));
}

int LogCapture::CountLevel(LogLevel level) const {
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.level == level; }));
}

} // namespace engine
