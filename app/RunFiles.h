// The files a run names on its command line, checked before anything plays or any save changes, so that
// a fault the run would meet at its end (a read-only folder, an output over a save or over its own input)
// stops it at once with one message.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace app {

struct NamedPath {
    std::string flag; // "--audio-out", as the message names it
    std::filesystem::path path;
};

struct RunFiles {
    std::vector<NamedPath> outputs;   // files the run writes at a path the user named
    std::vector<NamedPath> inputs;    // files it reads
    std::filesystem::path dataFolder; // the data folder it writes; empty: none to check
    std::filesystem::path scenesFolder;
};

// Empty when the run may go ahead, else the one message (the run exits with status 2). Refused: an
// output that is an empty path, exists as anything but a regular file, lies inside the data folder or
// the scenes folder, is the same file as another input or output, or whose folder is missing or takes
// no new file (a temporary file is made there and removed); a data folder that is not a folder or takes
// no file. Nothing is left behind.
std::string CheckRunFiles(const RunFiles& files);

} // namespace app
