#include "engine/render/Volume.h"

#include "engine/core/World.h"

namespace engine {

void Volume::Describe(Fields<Volume>& f) {
    f.Field("isGlobal", &Volume::isGlobal)
        .Field("weight", &Volume::weight)
        .Field("priority", &Volume::priority)
        .Field("sharedProfile", &Volume::sharedProfile);
}

// Defined here so that any use of the class links this file, and with it the registration below.
Volume::~Volume() = default;
const bool volumeRegistered = RegisterComponent<Volume>("Volume");

VolumeProfile* Volume::GetProfile() {
    // Once ownProfile exists, a later change to sharedProfile does not reach it. A copy of "Dusk"
    // is named "Dusk (Instance)"; with no shared profile, an object "Sky" gets an empty "Sky
    // Profile".
    if (!ownProfile) {
        if (sharedProfile) {
            ownProfile = sharedProfile->Clone();
        } else {
            ownProfile = std::make_unique<VolumeProfile>();
            ownProfile->SetName(GetGameObject().GetName() + " Profile");
        }
    }
    return ownProfile.get();
}

Volume* Volume::FirstActive(World& world) {
    for (Volume* v : world.FindObjectsOfType<Volume>())
        if (v->IsEnabled()) return v;
    return nullptr;
}

std::vector<Volume*> Volume::AllActive(const World& world) {
    std::vector<Volume*> found = world.FindObjectsOfType<Volume>();
    std::erase_if(found, [](Volume* v) { return !v->IsEnabled(); });
    return found;
}

} // namespace engine
