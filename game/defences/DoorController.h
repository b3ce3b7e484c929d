// An office door: a panel that slides between its open and closed world positions, with sounds, a
// navigation carve while closed, a short rumble per toggle, and its state registered with the power
// supply, which refuses toggles while the power is out and forces every door open at a power-out.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshObstacle.h"

namespace game {

class DoorController final : public engine::Behaviour {
public:
    engine::Ref<engine::NavMeshObstacle> obstacle; // carves while the door is closed
    // Door Positions
    engine::Vec3 openPosition{0, 0, 0};   // world
    engine::Vec3 closedPosition{0, 0, 0}; // world
    // Movement
    float moveSpeed = 3; // m/s
    // Audio
    engine::Ref<engine::AudioClip> closeSFX;
    engine::Ref<engine::AudioClip> openSFX;
    float sfxVolume = 1; // 0..1

    // Flips the door (turning back mid-slide); does nothing while the power is out.
    void ToggleDoor();
    // Snaps the door open at once, with its open sound and no rumble.
    void ForceOpen();
    // The logical state: it flips at the start of a slide.
    bool IsClosed() const { return isClosed; }
    bool IsMoving() const { return isMoving; }

    static constexpr float ArrivalDistance = 0.001f; // m; closer than this the panel lands on its target

    static void Describe(engine::Fields<DoorController>& f);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void PlayDoorSound(const engine::Ref<engine::AudioClip>& clip);
    void SetCarving(bool on);
    engine::Routine DoorShutRumble();

    bool isClosed = false;
    bool isMoving = false;
    engine::Vec3 targetPosition{0, 0, 0};
    engine::Ref<engine::AudioSource> audioSource;
};

} // namespace game
