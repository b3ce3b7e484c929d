#include "engine/audio/AudioClip.h"

#include "engine/audio/SoundFileReader.h"
#include "engine/core/World.h"
#include "engine/scene/AssetDatabase.h"

namespace engine {

void AudioClip::Describe(Fields<AudioClip>& f) {
    f.Field("file", &AudioClip::file).Field("length", &AudioClip::length);
}

bool AudioClip::IsSafeFileName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos || name.find('\\') != std::string::npos)
        return false;
    const std::filesystem::path relative(name);
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) return false;
    for (const auto& part : relative.lexically_normal())
        if (part == "..") return false;
    return true;
}

std::string AudioClip::FinishLoading(World& world) {
    if (file.empty()) return {};
    if (!IsSafeFileName(file)) return "sound file '" + file + "' is not a path inside the assets folder";
    const std::filesystem::path assets = world.ScenesRoot() / "assets";
    const std::filesystem::path full = assets / file;
    // The text stays inside; a link on the way must too. A file that is not there is the reader's to say.
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(full, error);
    if (!error) {
        const std::filesystem::path& inside = world.Assets().RealAssetsFolder();
        const std::filesystem::path relative = real.lexically_relative(inside);
        if (inside.empty() || relative.empty() || *relative.begin() == "..")
            return "sound file '" + file + "' leads outside the assets folder (to " + real.string() + ")";
    }
    const SoundFileReader* reader = SoundFileReader::Installed();
    if (!reader) return "sound file '" + file + "' cannot be read: this program has no sound file reader";
    std::string why;
    const auto info = reader->ReadHeader(full, why);
    if (!info) return "sound file '" + file + "' (" + full.string() + "): " + why;
    path = full;
    length = info->length;
    channels = info->channels;
    return {};
}

// Defined here so that any use of the class links this file, and with it the registration below.
AudioClip::~AudioClip() = default;
const bool audioClipRegistered = RegisterAsset<AudioClip>("AudioClip");

} // namespace engine
