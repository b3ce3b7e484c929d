// The diagnostics log: info, warning and error lines, UTF-8 as given, captured by tests and printed
// by the headless player with their game time.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
    double gameTime; // scaled seconds since start when logged
};

// Process-wide sink list. A log line goes to every sink; with none it goes to stderr.
class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // The clock that stamps each line (the running world sets it).
    static void SetClock(std::function<double()> clock);

    static const char* LevelName(LogLevel level);
};

// Captures every line written while it lives; tests read it.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines; }
    // Lines whose text equals `text` exactly.
    int Count(std::string_view text) const;
    // Lines whose text contains `fragment`.
    int CountContaining(std::string_view fragment) const;
    int CountLevel(LogLevel level) const;
    bool Has(std::string_view text) const { return Count(text) > 0; }
    void Clear() { lines.clear(); }

private:
    std::vector<LogLine> lines;
    int sinkId;
};

} // namespace engine
