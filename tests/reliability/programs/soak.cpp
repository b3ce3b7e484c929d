// The soak as a program: soak --scene Office --nights 10 --seed 1 [--data DIR] [--minutes M]. Prints
// one summary line, then every error line, object count that grew, unreadable file and warning; exits 1
// unless the run was clean, 2 on a bad command line. SOAK_VERBOSE=1 adds a line per night; SOAK_TRACE=1
// prints every log line and scene load as it comes, to follow a failing night.
#include "reliability/Soak.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

template <class T>
bool ParseNumber(std::string_view text, T& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

int Usage(const char* why) {
    std::fprintf(stderr,
                 "soak: %s\nusage: soak --scene NAME --nights N --seed S [--data DIR] [--minutes M]\n", why);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    reliability::SoakOptions options;
    options.trace = std::getenv("SOAK_TRACE") != nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (i + 1 >= argc) return Usage("every option takes a value");
        const std::string_view value = argv[++i];
        bool ok = true;
        if (flag == "--scene")
            options.scene = value;
        else if (flag == "--nights")
            ok = ParseNumber(value, options.nights) && options.nights > 0;
        else if (flag == "--seed")
            ok = ParseNumber(value, options.seed);
        else if (flag == "--data")
            options.dataFolder = value;
        else if (flag == "--minutes")
            ok = ParseNumber(value, options.nightMinutes) && options.nightMinutes > 0;
        else
            return Usage("unknown option");
        if (!ok) return Usage("not a usable number");
    }
    if (options.dataFolder.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "afterhours-soak-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return Usage("cannot make a data folder");
        options.dataFolder = pattern;
    }

    const reliability::SoakReport report = reliability::RunSoak(options);
    std::printf("%s\n", reliability::Summary(options, report).c_str());
    if (std::getenv("SOAK_VERBOSE"))
        for (const std::string& line : report.nightLog)
            std::printf("  %s\n", line.c_str());
    for (const std::string& line : report.errors)
        std::printf("  error: %s\n", line.c_str());
    for (const std::string& line : report.objectGrowth)
        std::printf("  objects piling up: %s\n", line.c_str());
    for (const std::string& line : report.deathLoops)
        std::printf("  death loop: %s\n", line.c_str());
    for (const std::string& line : report.unreadableFiles)
        std::printf("  unreadable: %s\n", line.c_str());
    for (const auto& [text, count] : report.warnings)
        std::printf("  warning x%d: %s\n", count, text.c_str());
    return report.Clean() ? 0 : 1;
}
