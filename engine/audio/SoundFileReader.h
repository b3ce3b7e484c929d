// Reads the header of a sound file for the clip assets: the engine names no sound library, so the program
// installs the reader of the one it links (the desktop library installs its own when it is linked).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

struct SoundFileInfo {
    float length = 0; // s
    int channels = 0;
    int sampleRate = 0; // Hz
};

class SoundFileReader {
public:
    virtual ~SoundFileReader() = default;
    // The file's length and format from its header alone; nullopt with `error` saying why when the file
    // is missing, unreadable or not a sound the mixer can play.
    virtual std::optional<SoundFileInfo> ReadHeader(const std::filesystem::path& file,
                                                    std::string& error) const = 0;

    // The program's reader, kept for its whole run; nullptr when none is installed.
    static void Install(const SoundFileReader* reader);
    static const SoundFileReader* Installed();
};

} // namespace engine
