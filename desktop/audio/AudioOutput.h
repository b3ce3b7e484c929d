// Where the programs send the game's sound: the default output device (the window), or a recording of
// the session through OpenAL Soft's loopback device, streamed into a WAV file that appears whole when the
// session ends. Once started, the world's audio service drives the output at every frame; nothing else
// is called per frame.
#pragma once

#include "engine/core/World.h"
#include "engine/platform/DataFolder.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace desktop {

class OpenAlMixer;

// Plays the world's sound on the default output device for the rest of the world's life. With no device,
// one warning line and the game runs silent; returns whether a device plays. Does nothing when the world
// already has a sound output (a recording started first).
bool StartAudioDevice(engine::World& world);

// Records the world's sound from now on, 48 kHz stereo, in step with the frames, into a temporary file
// beside `file`. False with `error` set when `file`'s folder does not exist or takes no file, or the
// loopback device cannot be opened.
bool StartAudioRecording(engine::World& world, const std::filesystem::path& file, std::string& error);
// Puts the recording so far in place as `file`, a 16-bit WAV file, atomically.
[[nodiscard]] engine::IoResult FinishAudioRecording(engine::World& world, const std::filesystem::path& file);

// The world's OpenAL mixer, when one was started.
const OpenAlMixer* FindMixer(const engine::World& world);
// Silences the output device in place, or lets it go on; nothing without a device.
void PauseAudioDevice(engine::World& world, bool paused);

// A PCM WAV file of interleaved 16-bit samples.
std::string EncodeWav(const std::vector<std::int16_t>& samples, int channels, int sampleRate);

} // namespace desktop
