// A sound asset. Headless there are no samples: a clip is its name and its length, which is all a source
// needs to know what plays and until when.
#pragma once

#include "engine/core/Reflection.h"
#include "engine/scene/Asset.h"

namespace engine {

class AudioClip final : public Asset {
public:
    float length = 0; // s

    ~AudioClip() override;
    static void Describe(Fields<AudioClip>& f);
};

} // namespace engine
