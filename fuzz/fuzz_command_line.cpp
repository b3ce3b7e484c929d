// The command line of afterhours: the input split at NUL bytes into arguments, parsed exactly as the
// program parses them. A command line is either refused or gives options the program can run with.
#include "FuzzSupport.h"

#include "app/CommandLine.h"

#include <sstream>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    std::vector<std::string> args{"afterhours"};
    std::size_t begin = 0;
    while (begin <= text.size() && args.size() < 64) {
        const std::size_t end = std::min(text.find('\0', begin), text.size());
        args.emplace_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    std::ostringstream out;
    std::ostringstream err;
    const app::CommandLine line = app::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    switch (line.command) {
    case app::Command::None:
        if (line.exitStatus == 2 && err.str().empty()) fuzz::Fail("a refused command line gave no message");
        break;
    case app::Command::Play:
        if (!(line.play.seconds > 0 && line.play.seconds <= app::PlayOptions::MaxSeconds))
            fuzz::Fail("play accepted seconds it cannot run for", std::to_string(line.play.seconds));
        if (!(line.play.step >= 0.0001 && line.play.step <= 1.0))
            fuzz::Fail("play accepted a step out of range", std::to_string(line.play.step));
        break;
    case app::Command::Generate:
        if (line.generate.out.empty()) fuzz::Fail("generate accepted no output file");
        break;
    }
    return 0;
}
