/*
 * Separates a door's logical state from its panel. ToggleDoor flips the state, reports it to the
 * power supply, sets the carve and picks a target; Update then moves the panel there over the
 * following frames. ForceOpen skips the slide and places the panel directly.
 */
#include "game/defences/DoorController.h"

#include "engine/input/Input.h"
#include "game/defences/PowerManager.h"

namespace game {

namespace {

// Both motors hold a step's speeds until the next step replaces them.
struct RumbleStep {
    float low;     // 0..1, low-frequency motor
    float high;    // 0..1, high-frequency motor
    float seconds; // scaled
};

// 0.24 s in all, fading out.
constexpr RumbleStep ShutRumble[] = {
    {1.0f, 0.8f, 0.06f}, {0.6f, 0.7f, 0.05f}, {0.3f, 0.4f, 0.08f}, {0.1f, 0.1f, 0.05f}};

} // namespace

void DoorController::Awake() {
    audioSource = GetComponent<engine::AudioSource>();
    if (!audioSource) audioSource = &GetGameObject().AddComponent<engine::AudioSource>();
    audioSource->playOnAwake = false;
    audioSource->spatialBlend = 1;
}

void DoorController::Start() {
    // Every door starts open and still, wherever the scene placed its panel.
    GetTransform().SetPosition(openPosition);
    targetPosition = openPosition;
}

void DoorController::Update() {
    if (!isMoving) return;
    engine::Transform& panel = GetTransform();
    // Starts from the panel's present position, so a toggle in mid-slide turns it back without a
    // jump. At 3 m/s a 0.02 s frame moves it 0.06 m.
    engine::Vec3 position =
        engine::math::MoveTowards(panel.GetPosition(), targetPosition, moveSpeed * Time().deltaTime);
    if (engine::math::Distance(position, targetPosition) < ArrivalDistance) {
        // Landing exactly on the target clears the last sliver of distance and lets later frames
        // return early.
        position = targetPosition;
        isMoving = false;
    }
    panel.SetPosition(position);
}

void DoorController::ToggleDoor() {
    const engine::Ref<PowerManager>& supply = PowerManager::Instance;
    // Comes before any change, so a refused toggle leaves state, sound and carve untouched. With
    // no power supply in the scene the door works freely.
    if (supply && supply->IsPowerOut()) return;
    isClosed = !isClosed;
    targetPosition = isClosed ? closedPosition : openPosition;
    isMoving = true;
    PlayDoorSound(isClosed ? closeSFX : openSFX);
    if (supply) supply->RegisterDoorState(isClosed);
    SetCarving(isClosed);
    StartRoutine(DoorShutRumble());
}

// Has no power check, so it works during an outage, when ToggleDoor refuses.
void DoorController::ForceOpen() {
    isMoving = false;
    // Must read isClosed before it is cleared below. A door that is already open reports nothing,
    // so the supply hears of real changes only.
    if (isClosed && PowerManager::Instance) PowerManager::Instance->RegisterDoorState(false);
    isClosed = false;
    targetPosition = openPosition;
    GetTransform().SetPosition(openPosition);
    PlayDoorSound(openSFX);
    SetCarving(false);
}

void DoorController::PlayDoorSound(const engine::Ref<engine::AudioClip>& clip) {
    if (clip && audioSource) audioSource->PlayOneShot(clip, sfxVolume);
}

void DoorController::SetCarving(bool on) {
    if (obstacle) obstacle->carving = on;
}

// Runs for opening as well as closing, since ToggleDoor starts it either way.
engine::Routine DoorController::DoorShutRumble() {
    engine::Input& input = GetWorld().GetSystem<engine::Input>();
    // Each step drives whichever pad is current then; with none the rumble ends there.
    for (const RumbleStep& step : ShutRumble) {
        engine::Gamepad* pad = input.GetGamepad();
        if (!pad) co_return;
        pad->SetMotorSpeeds(step.low, step.high);
        co_await engine::Wait(step.seconds);
    }
    // Stops the motors, which would otherwise be left at the last step's 0.1.
    if (engine::Gamepad* pad = input.GetGamepad()) pad->ResetHaptics();
}

void DoorController::Describe(engine::Fields<DoorController>& f) {
    f.Field("obstacle", &DoorController::obstacle)
        .Field("openPosition", &DoorController::openPosition)
        .Field("closedPosition", &DoorController::closedPosition)
        .Field("moveSpeed", &DoorController::moveSpeed)
        .Field("closeSFX", &DoorController::closeSFX)
        .Field("openSFX", &DoorController::openSFX)
        .Field("sfxVolume", &DoorController::sfxVolume)
        .Operation("ToggleDoor", &DoorController::ToggleDoor)
        .Operation("ForceOpen", &DoorController::ForceOpen);
}

namespace {
const bool registered = engine::RegisterComponent<DoorController>("DoorController");
}

} // namespace game
