// A navigation-mesh enemy that wanders around where it stands and, when the player looks at it, seizes
// the player's view for a few seconds, turning body and camera toward itself, then cools down.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "game/player/HorrorPlayerController.h"

namespace game {

class Siren final : public engine::Behaviour {
public:
    // ══ DETECTION ══
    float detectionRange = 20;   // m, farthest camera distance at which it can be seen
    float detectionAngle = 30;   // degrees between the camera's forward direction and a test point
    int obstacleMask = 0;        // layers that block line of sight; never the siren's or the player's
    float multiRayHeight = 1.6f; // m, height of the top test point
    // ══ CAMERA LOCK ══
    float cameraLockDuration = 3; // s
    float cameraFollowSpeed = 5;  // per second, turning rate of body and camera root
    // ══ COOLDOWN ══
    float lookCooldown = 10; // s after a lock during which being seen does nothing
    // ══ WANDER ══
    float wanderRadius = 15; // m
    float wanderWaitMin = 1; // s
    float wanderWaitMax = 3; // s
    int wanderSampleTries = 8;
    // ══ AUDIO ══
    engine::Ref<engine::AudioSource> seenAudioSource;
    engine::Ref<engine::AudioSource> wanderAudioSource; // loops by its own setting
    // ══ REFERENCES ══
    engine::Ref<HorrorPlayerController> playerController; // found by type when empty

    bool IsSeen() const { return _isSeen; }
    float CooldownLeft() const { return _cooldownTimer; }

    // Rules
    // The body's yaw target toward `target` from `eye`; none when the target is straight above or below.
    static bool YawToward(engine::Vec3 eye, engine::Vec3 target, engine::Quat& yaw);
    // The camera root's pitch in degrees toward `target` (negative tilts the view up).
    static float PitchToward(engine::Vec3 eye, engine::Vec3 target);

    static void Describe(engine::Fields<Siren>& f);

protected:
    void Start() override;
    void Update() override;

private:
    bool PlayerIsLooking() const;
    void OnSeen();
    void RotateCameraToward();
    void OnLockExpired();
    void StartWandering();
    void StopWandering();
    bool TryGetWanderPoint(engine::Vec3& point);
    engine::Routine WanderRoutine();

    engine::Ref<engine::NavMeshAgent> _agent;
    engine::Ref<engine::GameObject> _playerBody; // turned for yaw
    engine::Ref<engine::Transform> _cameraRoot;  // turned for pitch
    engine::Ref<engine::Camera> _camera;         // the look test's eye
    bool _isSeen = false;
    bool _cameraLocked = false;
    float _lockTimer = 0;     // s
    float _cooldownTimer = 0; // s
    engine::RoutineHandle _wanderRoutine;
};

} // namespace game
