/*
 * Switches between wandering and holding the player's view. Update runs the cool-down, tests
 * whether the player is looking and, while the lock lasts, turns the player's body and camera root
 * a little each frame. OnSeen and OnLockExpired are the two transitions, and each must undo what
 * the other did to the look lock, the agent and the wander routine. The wander routine runs beside
 * Update and shares _isSeen and the agent with it.
 */
#include "game/enemies/Siren.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"

#include <charconv>
#include <cmath>
#include <string>

namespace game {

using engine::Quat;
using engine::Vec3;
namespace math = engine::math;

namespace {

// 10 prints as "10", 2.5 as "2.5".
std::string Shortest(float value) {
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same float. It
    // adds no terminator, so the string is built from the pointer range.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

constexpr Vec3 Up{0, 1, 0};

} // namespace

// Height is dropped before normalising, so the body turns without tilting. On false, yaw is left
// untouched and the caller must not use it.
bool Siren::YawToward(Vec3 eye, Vec3 target, Quat& yaw) {
    const Vec3 flat = math::Normalized(Vec3{target.x - eye.x, 0, target.z - eye.z});
    if (flat == Vec3{0, 0, 0}) return false;
    yaw = math::LookRotation(flat, Up);
    return true;
}

float Siren::PitchToward(Vec3 eye, Vec3 target) {
    const Vec3 d = target - eye;
    const float length = math::Magnitude(d);
    // For a target 3 m up and 4 m away, the length is 5 and e is 0.6, which gives a pitch of about
    // -36.9 degrees. The clamp keeps a rounding error from pushing asin out of its domain, and a
    // target at the eye itself gives 0.
    const float e = length > math::Epsilon ? math::Clamp(d.y / length, -1.0f, 1.0f) : 0.0f;
    return -glm::degrees(std::asin(e));
}

// Wandering starts even when no player controller is found; Update then returns at once, so such a
// siren only roams.
void Siren::Start() {
    _agent = GetComponent<engine::NavMeshAgent>();
    if (!playerController) playerController = GetWorld().FindObjectOfType<HorrorPlayerController>();
    if (playerController) {
        _playerBody = &playerController->GetGameObject();
        _cameraRoot = playerController->cameraRoot;
        _camera = playerController->GetGameObject().GetComponentInChildren<engine::Camera>(false);
    }
    StartWandering();
}

void Siren::Update() {
    if (!playerController) return;
    if (_cooldownTimer > 0) _cooldownTimer -= Time().deltaTime;
    // The sighting may come in the very frame the cool-down runs out.
    if (_cooldownTimer <= 0 && !_isSeen && PlayerIsLooking()) OnSeen();
    // A lock set by OnSeen just above is already turned and counted down in the same frame.
    if (_cameraLocked) {
        _lockTimer -= Time().deltaTime;
        RotateCameraToward();
        if (_lockTimer <= 0) OnLockExpired();
    }
}

bool Siren::PlayerIsLooking() const {
    if (!_camera) return false;
    const engine::Transform& eye = _camera->GetTransform();
    const Vec3 c = eye.GetPosition();
    const Vec3 s = GetTransform().GetPosition();
    if (math::Distance(c, s) > detectionRange) return false;
    const Vec3 forward = eye.Forward();
    engine::Physics& physics = GetWorld().GetSystem<engine::Physics>();
    // With the default 1.6 m the points are 0.1, 0.8 and 1.6 m above the siren's position. One
    // point that is in view and unblocked is enough, so a siren half hidden by low cover is still
    // seen.
    for (const float height : {0.1f, multiRayHeight * 0.5f, multiRayHeight}) {
        const Vec3 point = s + Up * height;
        const Vec3 dir = math::Normalized(point - c);
        // The angle is measured from the centre of the view to one side, so 30 degrees makes a
        // cone 60 degrees across.
        if (math::Angle(dir, forward) > detectionAngle) continue;
        // The ray looks only for obstacles; the siren's own colliders play no part.
        if (!physics.Raycast(c, dir, math::Distance(c, point), obstacleMask)) return true;
    }
    return false;
}

void Siren::OnSeen() {
    // While _isSeen is set, Update makes no further look test, so the lock timer cannot be
    // restarted by the same stare.
    _isSeen = _cameraLocked = true;
    _lockTimer = cameraLockDuration;
    playerController->lookLocked = true;
    if (wanderAudioSource) wanderAudioSource->Stop();
    // The routine is stopped before the path is cleared, so it cannot give the agent a new
    // destination during the lock.
    StopWandering();
    if (_agent) {
        _agent->isStopped = true;
        _agent->ResetPath();
    }
    if (seenAudioSource) seenAudioSource->Play();
    engine::Log::Info("[Siren] Seen — camera locked.");
}

void Siren::RotateCameraToward() {
    if (!_playerBody || !_cameraRoot) return;
    const Vec3 s = GetTransform().GetPosition();
    const Vec3 c = _camera ? _camera->GetTransform().GetPosition() : _cameraRoot->GetPosition();
    // A share of the remaining turn, not a fixed angle: at 60 frames per second and a speed of 5,
    // k is about 0.083, so the view turns fast at first and slows as it nears the siren.
    const float k = Time().deltaTime * cameraFollowSpeed;
    engine::Transform& body = _playerBody->GetTransform();
    // Straight above or below there is no heading to turn to: the yaw stays as it is.
    if (Quat yaw; YawToward(c, s, yaw)) body.SetRotation(math::Slerp(body.GetRotation(), yaw, k));
    // The target is pure pitch, so any yaw or roll in the camera root's local rotation also eases
    // out during the lock.
    _cameraRoot->SetLocalRotation(
        math::Slerp(_cameraRoot->GetLocalRotation(), math::Euler(PitchToward(c, s), 0, 0), k));
}

void Siren::OnLockExpired() {
    // Cleared before StartWandering, because the wander routine ends itself when it finds _isSeen
    // set during a walk.
    _isSeen = _cameraLocked = false;
    _cooldownTimer = lookCooldown;
    playerController->lookLocked = false;
    if (_agent) _agent->isStopped = false;
    StartWandering();
    // StartWandering has just started the wander sound; this starts it over from its beginning.
    if (wanderAudioSource) wanderAudioSource->Play();
    engine::Log::Info("[Siren] Lock expired — " + Shortest(lookCooldown) + "s cooldown.");
}

void Siren::StartWandering() {
    // The previous routine is stopped first, so that two of them never steer the same agent.
    if (_wanderRoutine) StopRoutine(_wanderRoutine);
    _wanderRoutine = StartRoutine(WanderRoutine());
    if (wanderAudioSource && !wanderAudioSource->IsPlaying()) wanderAudioSource->Play();
}

void Siren::StopWandering() {
    if (_wanderRoutine) StopRoutine(_wanderRoutine);
}

bool Siren::TryGetWanderPoint(Vec3& point) {
    engine::NavMesh& nav = GetWorld().GetSystem<engine::NavMesh>();
    const Vec3 here = GetTransform().GetPosition();
    for (int i = 0; i < wanderSampleTries; ++i) {
        const Vec3 r = engine::Random::InsideUnitSphere();
        // Centred on where the siren stands now, so its range drifts with it. Only the horizontal
        // part of the random offset is used: r.x = 0.6 and r.z = -0.2 with a radius of 15 give 9 m
        // and -3 m.
        const Vec3 candidate{here.x + r.x * wanderRadius, here.y, here.z + r.z * wanderRadius};
        engine::NavMeshHit hit;
        if (nav.SamplePosition(candidate, hit, wanderRadius, engine::NavMesh::AllAreas)) {
            point = hit.position;
            return true;
        }
    }
    // On failure the caller still gets a defined point, the current position.
    point = here;
    return false;
}

engine::Routine Siren::WanderRoutine() {
    for (;;) {
        if (Vec3 point; TryGetWanderPoint(point) && _agent) {
            _agent->isStopped = false;
            _agent->SetDestination(point);
            // Arrival counts from half a metre outside the stopping distance. The agent is tested
            // again on each pass because it may be gone after a frame's wait.
            while (_agent &&
                   (_agent->pathPending || _agent->remainingDistance > _agent->stoppingDistance + 0.5f)) {
                if (_isSeen) co_return;
                co_await engine::NextFrame();
            }
        }
        // Outside the if, so a round that found no point also waits; without this the endless loop
        // would spin without giving control back.
        co_await engine::Wait(engine::Random::Range(wanderWaitMin, wanderWaitMax));
    }
}

void Siren::Describe(engine::Fields<Siren>& f) {
    f.Field("detectionRange", &Siren::detectionRange)
        .Field("detectionAngle", &Siren::detectionAngle)
        .Field("obstacleMask", &Siren::obstacleMask)
        .Field("multiRayHeight", &Siren::multiRayHeight)
        .Field("cameraLockDuration", &Siren::cameraLockDuration)
        .Field("cameraFollowSpeed", &Siren::cameraFollowSpeed)
        .Field("lookCooldown", &Siren::lookCooldown)
        .Field("wanderRadius", &Siren::wanderRadius)
        .Field("wanderWaitMin", &Siren::wanderWaitMin)
        .Field("wanderWaitMax", &Siren::wanderWaitMax)
        .Field("wanderSampleTries", &Siren::wanderSampleTries)
        .Field("seenAudioSource", &Siren::seenAudioSource)
        .Field("wanderAudioSource", &Siren::wanderAudioSource)
        .Field("playerController", &Siren::playerController);
}

namespace {
const bool registered = engine::RegisterComponent<Siren>("Siren");
}

} // namespace game
