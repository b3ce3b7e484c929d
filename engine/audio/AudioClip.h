// A sound asset: the sound file it plays (WAV, Ogg Vorbis or FLAC under scenes/assets/) and its length,
// read from the file's header when the asset loads. A clip made in code without a file is silent and
// keeps the length it is given, which is all a source needs to know what plays and until when.
#pragma once

#include "engine/core/Reflection.h"
#include "engine/scene/Asset.h"

#include <filesystem>
#include <string>

namespace engine {

class AudioClip final : public Asset {
public:
    std::string file; // relative to scenes/assets/, e.g. "sounds/Footstep1.ogg"; empty: silent
    float length = 0; // s; replaced by the file's length when there is a file

    // The sound file's full path once loaded; empty for a silent clip.
    const std::filesystem::path& GetPath() const { return path; }
    int GetChannels() const { return channels; }

    // `file` must stay inside the assets folder: relative, with no ".." that leaves it.
    static bool IsSafeFileName(const std::string& name);
    // Checks the file and reads its header with the program's sound file reader.
    std::string FinishLoading(World& world) override;

    ~AudioClip() override;
    static void Describe(Fields<AudioClip>& f);

private:
    std::filesystem::path path;
    int channels = 0;
};

} // namespace engine
