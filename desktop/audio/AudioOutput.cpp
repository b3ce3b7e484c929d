#include "desktop/audio/AudioOutput.h"

#include "desktop/audio/OpenAlMixer.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

namespace desktop {
namespace {

void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

} // namespace

bool StartAudioDevice(engine::World& world) {
    // A recording (--audio-out) keeps the sound: the session is written, not heard.
    if (world.GetSystem<engine::Audio>().GetBackend()) return false;
    std::string why;
    auto mixer = OpenAlMixer::OpenDevice(why);
    if (!mixer) {
        engine::Log::Warning("No sound: " + why + "; the game runs silent");
        return false;
    }
    world.GetSystem<engine::Audio>().SetBackend(std::move(mixer));
    return true;
}

bool StartAudioRecording(engine::World& world, const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (file.filename().empty() || !engine::DataFolder::IsValidName(file.filename().string())) {
        error = "'" + file.string() + "' is not a file name";
        return false;
    }
    if (!std::filesystem::is_directory(FolderOf(file), ec)) {
        error = "no folder " + FolderOf(file).string() + " for " + file.string();
        return false;
    }
    auto mixer = OpenAlMixer::OpenLoopback(error);
    if (!mixer) return false;
    world.GetSystem<engine::Audio>().SetBackend(std::move(mixer));
    return true;
}

engine::IoResult FinishAudioRecording(engine::World& world, const std::filesystem::path& file) {
    const OpenAlMixer* mixer = FindMixer(world);
    if (!mixer || !mixer->IsLoopback()) return {false, "no sound was recorded for " + file.string()};
    return engine::WriteFileAt(file, EncodeWav(mixer->Samples(), 2, OpenAlMixer::LoopbackRate));
}

const OpenAlMixer* FindMixer(const engine::World& world) {
    const engine::Audio* audio = world.FindSystem<engine::Audio>();
    return audio ? dynamic_cast<const OpenAlMixer*>(audio->GetBackend()) : nullptr;
}

void PauseAudioDevice(engine::World& world, bool paused) {
    const engine::Audio* audio = world.FindSystem<engine::Audio>();
    if (auto* mixer = audio ? dynamic_cast<OpenAlMixer*>(audio->GetBackend()) : nullptr)
        mixer->SetDevicePaused(paused);
}

std::string EncodeWav(const std::vector<std::int16_t>& samples, int channels, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    PutLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2); // PCM
    PutLe(out, static_cast<std::uint32_t>(channels), 2);
    PutLe(out, static_cast<std::uint32_t>(sampleRate), 4);
    PutLe(out, static_cast<std::uint32_t>(sampleRate * channels * 2), 4);
    PutLe(out, static_cast<std::uint32_t>(channels * 2), 2);
    PutLe(out, 16, 2);
    out += "data";
    PutLe(out, dataBytes, 4);
    for (std::int16_t sample : samples)
        PutLe(out, static_cast<std::uint16_t>(sample), 2);
    return out;
}

} // namespace desktop
