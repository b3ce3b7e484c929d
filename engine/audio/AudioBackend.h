// The sound output that the audio service drives: a mixer that plays what the sources say. The engine
// keeps the sources' state and names no sound library; the desktop's mixer implements this.
#pragma once

namespace engine {

class Audio;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Start of each frame, before the sources move on: the frame's `seconds` of sound go out (a
    // loopback mixer renders exactly that much, so the mix keeps step with the frames).
    virtual void Advance(double seconds) = 0;
    // End of each frame: the voices are made to match the sources and the listener.
    virtual void Sync(Audio& audio) = 0;
};

} // namespace engine
