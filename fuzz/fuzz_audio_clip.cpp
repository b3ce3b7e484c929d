// Sound files of clip assets: any bytes either read as a playable sound or fail with a message.
#include "FuzzSupport.h"

#include "desktop/audio/SoundFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string_view bytes = fuzz::AsText(data, size);
    std::string error;
    const auto header = desktop::SoundFile::ReadHeaderFromMemory(bytes, error);
    if (!header && error.empty()) fuzz::Fail("a sound file's header failed without a message");
    if (header && !(header->length > 0 && header->length <= desktop::SoundFile::MaxSeconds))
        fuzz::Fail("a sound file's header gave a length out of range");
    error.clear();
    const auto sound = desktop::SoundFile::DecodeFromMemory(bytes, error);
    if (!sound && error.empty()) fuzz::Fail("a sound file failed to decode without a message");
    if (sound) {
        if (sound->channels != 1 && sound->channels != 2)
            fuzz::Fail("a decoded sound has a bad channel count");
        if (sound->samples.empty() || sound->samples.size() % std::size_t(sound->channels) != 0)
            fuzz::Fail("a decoded sound's samples do not fill its frames");
        if (double(sound->samples.size()) / sound->channels / sound->sampleRate >
            desktop::SoundFile::MaxSeconds + 1)
            fuzz::Fail("a decoded sound is longer than the longest allowed");
    }
    return 0;
}
