// A collectable power item (a battery, a spawned or a placed pickup): collecting it adds its power to the
// supply and records its id as claimed in the world save file; a claimed pickup hides itself at start.
// Its prompt canvas turns to face the way the camera looks.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Camera.h"

#include <string>
#include <string_view>
#include <vector>

namespace game {

class PowerPickup final : public engine::Behaviour {
public:
    // The record a claim writes when the world save holds no readable record.
    struct PickupSaveWrapper {
        std::vector<std::string> claimedPickups;

        static void Describe(engine::Fields<PickupSaveWrapper>& f);
    };

    // Power
    float powerAmount = 5;
    // Audio
    engine::Ref<engine::AudioSource> collectSound; // its clip plays where the pickup lay
    // Save
    std::string uniqueID;
    bool dontSave = false; // always respawns: never recorded, never hidden
    // Billboard
    engine::Ref<engine::Transform> uiCanvas;

    void CollectPower();
    // Only pickups with an id and without dontSave are recorded and hidden.
    bool TakesPartInClaims() const { return !dontSave && !uniqueID.empty(); }

    // The world save file.
    static bool SaveFileHasClaimed(const engine::DataFolder& data, std::string_view id);
    static void WriteClaimed(engine::DataFolder& data, const std::string& id);

    static void Describe(engine::Fields<PowerPickup>& f);

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::Camera> playerCam;
};

} // namespace game
