/*
 * Moves an enemy towards the player while the player's camera is turned away and freezes it while
 * it is in view. Update first sets the agent's isStopped flag from the view test, then
 * HandleMovementAudio reads that flag with the agent's speed to decide whether the movement loop
 * plays, so the order matters. Volume follows the distance, and pitch drifts towards a target
 * redrawn at random.
 */
#include "game/enemies/DontLookEnemy.h"

#include "engine/core/Random.h"

namespace game {

using engine::Vec3;
namespace math = engine::math;

bool DontLookEnemy::IsInViewCone(Vec3 offset, Vec3 forward, float threshold) {
    // Only the enemy's position counts: no ray, so walls and darkness do not hide it.
    return math::Dot(math::Normalized(offset), forward) > threshold;
}

float DontLookEnemy::VolumeAt(float distance, float maxDistance, float minVolume, float maxVolume) {
    // Beyond maxDistance the clamp holds the volume at minVolume. With a maxDistance of 20 and
    // volumes from 0.2 to 1, a distance of 10 gives 1 + (0.2 - 1) * 0.5 = 0.6.
    const float t = math::Clamp01(distance / maxDistance);
    return maxVolume + (minVolume - maxVolume) * t;
}

void DontLookEnemy::Start() {
    agent = GetComponent<engine::NavMeshAgent>();
    audioSource = GetComponent<engine::AudioSource>();
    if (audioSource) {
        audioSource->loop = true;
        audioSource->playOnAwake = false;
    }
    targetPitch = engine::Random::Range(minPitch, maxPitch);
}

void DontLookEnemy::Update() {
    if (!player || !playerCamera) return;
    if (agent) {
        if (IsPlayerLookingAtMe()) {
            agent->isStopped = true;
        } else {
            agent->isStopped = false;
            agent->SetDestination(player->GetPosition());
        }
    }
    HandleMovementAudio();
}

bool DontLookEnemy::IsPlayerLookingAtMe() const {
    const engine::Transform& eye = playerCamera->GetTransform();
    return IsInViewCone(GetTransform().GetPosition() - eye.GetPosition(), eye.Forward(), viewAngleThreshold);
}

void DontLookEnemy::HandleMovementAudio() {
    // The flag is tested as well as the speed, so the sound stops in the frame the enemy is seen,
    // even if its velocity has not yet dropped.
    const bool moving = agent && !agent->isStopped && math::Magnitude(agent->velocity) > movementThreshold;
    if (!moving) {
        if (audioSource && audioSource->IsPlaying()) audioSource->Stop();
        return;
    }
    if (audioSource) {
        if (!audioSource->IsPlaying()) audioSource->Play();
        audioSource->volume = VolumeAt(math::Distance(GetTransform().GetPosition(), player->GetPosition()),
                                       maxDistance, minVolume, maxVolume);
        // The clamp keeps a long frame from overshooting the target; at 1 the pitch lands exactly
        // on it.
        const float k = math::Clamp01(Time().deltaTime * pitchChangeSpeed);
        audioSource->pitch += (targetPitch - audioSource->pitch) * k;
    }
    // A chance per frame, so the pitch target moves more often at higher frame rates.
    if (engine::Random::Value() < 0.01f) targetPitch = engine::Random::Range(minPitch, maxPitch);
}

void DontLookEnemy::Describe(engine::Fields<DontLookEnemy>& f) {
    f.Requires<engine::NavMeshAgent>()
        .Requires<engine::AudioSource>()
        .Field("player", &DontLookEnemy::player)
        .Field("playerCamera", &DontLookEnemy::playerCamera)
        .Field("viewAngleThreshold", &DontLookEnemy::viewAngleThreshold)
        .Field("movementThreshold", &DontLookEnemy::movementThreshold)
        .Field("maxVolume", &DontLookEnemy::maxVolume)
        .Field("minVolume", &DontLookEnemy::minVolume)
        .Field("maxDistance", &DontLookEnemy::maxDistance)
        .Field("minPitch", &DontLookEnemy::minPitch)
        .Field("maxPitch", &DontLookEnemy::maxPitch)
        .Field("pitchChangeSpeed", &DontLookEnemy::pitchChangeSpeed);
}

namespace {
const bool registered = engine::RegisterComponent<DontLookEnemy>("DontLookEnemy");
}

} // namespace game
