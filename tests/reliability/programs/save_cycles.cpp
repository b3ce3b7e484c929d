// The crash-safety test's save cycles as a program, to run and kill by hand: save_cycles FOLDER
// [FILE=WRITES...] [--cycles N] writes until killed (or for N cycles), reporting on standard output.
#include "reliability/SaveCycles.h"

#include <cstdio>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: save_cycles FOLDER [FILE=WRITES...] [--cycles N]\n");
        return 2;
    }
    reliability::Versions start;
    long cycles = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--cycles" && i + 1 < argc) {
            cycles = std::stol(argv[++i]);
            continue;
        }
        const auto equals = arg.rfind('=');
        if (equals == std::string::npos) {
            std::fprintf(stderr, "save_cycles: expected FILE=WRITES, got '%s'\n", arg.c_str());
            return 2;
        }
        start[arg.substr(0, equals)] = std::stol(arg.substr(equals + 1));
    }
    return reliability::RunSaveCycles(argv[1], std::move(start), STDOUT_FILENO, cycles);
}
