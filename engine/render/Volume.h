// A post-processing volume: a shared profile asset, blended by weight. GetProfile gives the volume's own
// copy of the shared profile, made on first use and the same copy from then on; the shared asset is
// left as it is (and keeps its values across scene loads).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/VolumeProfile.h"

#include <memory>
#include <vector>

namespace engine {

class Volume final : public Component {
public:
    bool isGlobal = true;
    float weight = 1; // 0..1
    float priority = 0;
    Ref<VolumeProfile> sharedProfile;

    // The volume's own profile: a copy of the shared one (an empty profile when it has none).
    VolumeProfile* GetProfile();
    VolumeProfile* GetSharedProfile() const { return sharedProfile.Get(); }
    bool HasOwnProfile() const { return ownProfile != nullptr; }
    // What is drawn: the own copy when there is one, else the shared profile (or nullptr); makes no copy.
    const VolumeProfile* GetDrawnProfile() const {
        return ownProfile ? ownProfile.get() : sharedProfile.Get();
    }

    // Enabled volumes on active objects, in scene order.
    static Volume* FirstActive(World& world);
    static std::vector<Volume*> AllActive(const World& world);

    ~Volume() override;
    static void Describe(Fields<Volume>& f);

private:
    std::unique_ptr<VolumeProfile> ownProfile;
};

} // namespace engine
