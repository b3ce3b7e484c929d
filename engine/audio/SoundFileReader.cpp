#include "engine/audio/SoundFileReader.h"

namespace engine {
namespace {

// A function-local static: readers install themselves from static objects of other libraries.
const SoundFileReader*& Slot() {
    static const SoundFileReader* reader = nullptr;
    return reader;
}

} // namespace

void SoundFileReader::Install(const SoundFileReader* reader) {
    Slot() = reader;
}

const SoundFileReader* SoundFileReader::Installed() {
    return Slot();
}

} // namespace engine
