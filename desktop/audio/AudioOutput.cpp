#include "desktop/audio/AudioOutput.h"

#include "desktop/audio/OpenAlMixer.h"
#include "desktop/audio/WavWriter.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

namespace desktop {
namespace {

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
    // Streamed into the file as it plays, so a long session costs no memory.
    auto writer = WavWriter::Create(file, 2, OpenAlMixer::LoopbackRate, error);
    if (!writer) return false;
    mixer->StreamTo(std::move(writer));
    world.GetSystem<engine::Audio>().SetBackend(std::move(mixer));
    return true;
}

engine::IoResult FinishAudioRecording(engine::World& world, const std::filesystem::path& file) {
    const OpenAlMixer* mixer = FindMixer(world);
    auto* writer = mixer ? dynamic_cast<WavWriter*>(mixer->GetSink()) : nullptr;
    if (!writer) return {false, "no sound was recorded for " + file.string()};
    return writer->Finish();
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
    std::string out = WavHeader(dataBytes, channels, sampleRate);
    out.reserve(44 + dataBytes);
    for (std::int16_t sample : samples) {
        out.push_back(static_cast<char>(static_cast<std::uint16_t>(sample) & 0xff));
        out.push_back(static_cast<char>(static_cast<std::uint16_t>(sample) >> 8));
    }
    return out;
}

} // namespace desktop
