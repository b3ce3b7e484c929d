#include "engine/audio/AudioClip.h"

namespace engine {

void AudioClip::Describe(Fields<AudioClip>& f) {
    f.Field("length", &AudioClip::length);
}

// Defined here so that any use of the class links this file, and with it the registration below.
AudioClip::~AudioClip() = default;
const bool audioClipRegistered = RegisterAsset<AudioClip>("AudioClip");

} // namespace engine
