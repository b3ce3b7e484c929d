#include "game/player/HorrorPlayerController.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/player/ButtonCameraFocus.h"
#include "game/progression/PlayerUpgrades.h"
#include "game/shared/JsonFile.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

using engine::Vec2;
using engine::Vec3;
namespace math = engine::math;

namespace {

// One bad component rejects the whole vector, since pitch and velocity accumulate and would keep a
// NaN.
bool IsFinite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

} // namespace

// ---- Rules ----

Vec2 HorrorPlayerController::ApplyDeadzone(Vec2 stick, float deadzone) {
    // A negative dead zone counts as 0, which passes the stick through unchanged.
    const float d = std::max(deadzone, 0.0f);
    const float length = glm::length(stick);
    // A dead zone of 1 or more covers the whole stick; it must not divide by zero.
    if (d >= 1 || !std::isfinite(length) || length < d || length <= 0) return {0, 0};
    // Cuts d off the length and stretches the rest, so motion starts from zero at the edge instead
    // of jumping. With d = 0.15 a stick at (0.575, 0) gives 0.425 / 0.85 = 0.5. A raw length above
    // 1 stays above 1 here; only the move vector is limited later.
    return (stick - d * stick / length) / (1 - d);
}

// Keeps diagonals from being faster: W and D together give (1, 1), squared length 2, and become
// about (0.71, 0.71). A zero vector takes the other branch and is never divided.
Vec2 HorrorPlayerController::LimitMove(Vec2 move) {
    const float squared = glm::dot(move, move);
    return squared > 1 ? move / std::sqrt(squared) : move;
}

float HorrorPlayerController::TakeOffSpeed(float gravity, float height) {
    return std::sqrt(gravity * (height * -2));
}

// ---- Operations ----

void HorrorPlayerController::SetSensitivity(float value) {
    // Rejected before anything is written, so the three sensitivities stay consistent with each
    // other.
    if (!std::isfinite(value)) {
        engine::Log::Warning("[HorrorPlayerController] sensitivity " + std::to_string(value) +
                             " is not a number; kept " + std::to_string(mouseSensitivity));
        return;
    }
    // One setting drives three devices in different units: 0.15 gives 0.15 for the mouse, 0.0015
    // for touch and 195 degrees per second for the stick. Touch and stick values set elsewhere are
    // overwritten by each call.
    mouseSensitivity = value;
    touchSensitivity = value * 0.01f;
    controllerLookSensitivity = value * 1300;
}

// Replaces the former bonuses instead of adding to them, so totals must be passed and repeated
// calls do not stack.
void HorrorPlayerController::SetUpgradeBonuses(float speedBonus, float jumpBonus) {
    upgradeSpeedBonus = speedBonus;
    upgradeJumpBonus = jumpBonus;
}

// Only the flag changes here; the next Update notices the difference and switches the interface
// objects.
void HorrorPlayerController::SetControllerMode(bool enabled) {
    controllerMode = enabled;
}

// Latched because the tap can arrive outside Update; the mobile branch of GatherInput takes it and
// clears it.
void HorrorPlayerController::MobileJump() {
    _mobileJump = true;
}

// Raises the same flag as the E key and the pad's West button. GatherInput never lowers it, so a
// click between two frames survives until the next HandleInteraction.
void HorrorPlayerController::OnInteractButtonPressed() {
    _interactPressed = true;
}

// A second pan during the first would record a camera pose in mid-flight as the one to return to,
// hence the refusal.
void HorrorPlayerController::FocusOnButton(ButtonCameraFocus* focus) {
    if (!focus || isCameraPanning) return;
    StartRoutine(PanToButton(focus));
}

// ---- Creation ----

float HorrorPlayerController::ReadSensitivity(float fallback) const {
    // The settings panel owns this file and reports its faults; here any fault keeps the fallback.
    SensData data;
    const JsonFileRead read = ReadRecordFile(GetWorld().Data(), SensPath, data);
    // Testing for a finite number here lets a bad file fall back quietly instead of raising the
    // warning in SetSensitivity.
    if (read.status != FileStatus::Ok || !std::isfinite(data.sensitivity)) return fallback;
    return data.sensitivity;
}

void HorrorPlayerController::Awake() {
    // Runs even when the file gives nothing, because the touch and stick sensitivities are derived
    // from the mouse value here.
    SetSensitivity(ReadSensitivity(mouseSensitivity));
    _cc = GetComponent<engine::CharacterController>();
    _stamina = maxStamina;
    if (!playerCamera) playerCamera = engine::Camera::Main(GetWorld());
    // Applied without a comparison, since the scene's objects may start in either state; recording
    // the mode then spares the first Update a second pass.
    ApplyControllerUI(controllerMode);
    _lastControllerMode = controllerMode;
    if (interactButton) {
        // The button may outlive this player.
        interactButton->onClick.AddListener([self = engine::Ref<HorrorPlayerController>(this)] {
            if (self) self->OnInteractButtonPressed();
        });
    }
    // Without an instance the bonuses keep their present values.
    if (PlayerUpgrades::Instance) PlayerUpgrades::Instance->ApplyToPlayer();
}

// ---- Frame ----

void HorrorPlayerController::Update() {
    if (controllerMode != _lastControllerMode) {
        ApplyControllerUI(controllerMode);
        _lastControllerMode = controllerMode;
    }
    EnforceControllerUI();
    if (inputPaused)
        DropInput();
    else
        GatherInput();
    HandleInteraction();
    HandleFlash();
    HandleGroundCheck();
    HandleLook();
    HandleMovement();
    HandleStamina();
    HandleInteractableDetection();
    _jumpPressed = false;
    _interactPressed = false;
    _flashPressed = false;
}

// The two lists get opposite states and empty slots are skipped. An object in both lists follows
// the second one.
void HorrorPlayerController::ApplyControllerUI(bool on) {
    for (const auto& object : controllerOnlyUI)
        if (object) object->SetActive(on);
    for (const auto& object : hideOnController)
        if (object) object->SetActive(!on);
}

// Undoes other code that shows or hides these objects during controller mode. Outside that mode it
// does nothing, so they can then be switched freely.
void HorrorPlayerController::EnforceControllerUI() {
    if (!controllerMode) return;
    for (const auto& object : controllerOnlyUI)
        if (object && !object->IsActiveSelf()) object->SetActive(true);
    for (const auto& object : hideOnController)
        if (object && object->IsActiveSelf()) object->SetActive(false);
}

void HorrorPlayerController::GatherInput() {
    _moveInput = {0, 0};
    _lookInput = {0, 0};
    engine::Input& input = GetWorld().GetSystem<engine::Input>();
    engine::Keyboard* keyboard = input.GetKeyboard();
    engine::Mouse* mouse = input.GetMouse();
    engine::Gamepad* pad = input.GetGamepad();

    // Both conditions are needed: controller mode without a connected pad falls back to keyboard,
    // mouse and touch.
    if (pad && controllerMode) {
        using engine::GamepadButton;
        _moveInput = ApplyDeadzone(pad->leftStick, controllerDeadzone);
        // A stick gives a turning rate, so it is scaled by the frame time: full deflection at 195
        // degrees per second over 0.02 s turns 3.9 degrees. The mouse delta below is already a
        // distance per frame and must not be scaled this way.
        _lookInput =
            ApplyDeadzone(pad->rightStick, controllerDeadzone) * controllerLookSensitivity * Time().deltaTime;
        if (pad->WasPressedThisFrame(GamepadButton::South)) _jumpPressed = true;
        if (pad->WasPressedThisFrame(GamepadButton::West)) _interactPressed = true;
        // Held past half-way, the trigger asks for a flash every frame.
        if (pad->WasPressedThisFrame(GamepadButton::LeftTrigger) || pad->leftTrigger > 0.5f)
            _flashPressed = true;
    } else {
        using engine::Key;
        if (keyboard) {
            // Keys add up, so opposite keys cancel out.
            if (keyboard->IsPressed(Key::W)) _moveInput.y += 1;
            if (keyboard->IsPressed(Key::S)) _moveInput.y -= 1;
            if (keyboard->IsPressed(Key::A)) _moveInput.x -= 1;
            if (keyboard->IsPressed(Key::D)) _moveInput.x += 1;
            if (keyboard->WasPressedThisFrame(Key::Space)) _jumpPressed = true;
            if (keyboard->WasPressedThisFrame(Key::E)) _interactPressed = true;
            if (keyboard->WasPressedThisFrame(Key::F)) _flashPressed = true;
        }
        if (mouse) _lookInput += mouse->delta * mouseSensitivity;
        if (mobileMode) {
            if (joystick) _moveInput += joystick->Direction();
            // Combined with "or", so a frame without a tap does not erase a jump from the space
            // bar.
            _jumpPressed = _jumpPressed || _mobileJump;
            if (engine::Touchscreen* touchscreen = input.GetTouchscreen()) HandleTouchLook(*touchscreen);
            _mobileJump = false;
        }
    }
    // Limited after all sources are summed: W plus a joystick at (0, 1) makes 2 and is cut to 1.
    // The finite test has to follow, as dividing an infinite vector by its length yields NaN.
    _moveInput = LimitMove(_moveInput);
    // A broken device value must not poison the pose for good.
    if (!IsFinite(_moveInput)) _moveInput = {0, 0};
    if (!IsFinite(_lookInput)) _lookInput = {0, 0};
}

void HorrorPlayerController::DropInput() {
    _moveInput = {0, 0};
    _lookInput = {0, 0};
    // A click of the on-screen controls that came in before this frame counts for nothing either.
    _jumpPressed = _interactPressed = _flashPressed = _mobileJump = false;
}

void HorrorPlayerController::HandleTouchLook(engine::Touchscreen& touchscreen) {
    // On a screen 1000 pixels wide, touches at x = 400 or further right turn the view. The current
    // position decides, so a finger sliding over the edge starts to count.
    const float lookEdge = 0.4f * static_cast<float>(GetWorld().App().screenWidth);
    Vec2 sum{0, 0};
    for (const engine::Touch& touch : touchscreen.touches)
        if (touch.pressed && touch.position.x >= lookEdge) sum += touch.delta;
    // Frames without a touch push zero as well, which lets the look fade out over the averaging
    // window instead of stopping dead.
    _touchDeltaHistory.push_back(sum);
    if (static_cast<int>(_touchDeltaHistory.size()) > std::max(touchAverageFrames, 1))
        _touchDeltaHistory.pop_front();
    Vec2 total{0, 0};
    for (const Vec2& delta : _touchDeltaHistory)
        total += delta;
    // This frame's sum was just pushed, so the size is at least 1. With a full window of 3, a
    // single 30-pixel flick turns the view by 10 pixels' worth in each of three frames, keeping
    // the total.
    _lookInput += total / static_cast<float>(_touchDeltaHistory.size()) * touchSensitivity;
}

void HorrorPlayerController::HandleInteraction() {
    if (!_interactPressed) return;
    engine::Log::Info("[Interact] Press detected");
    engine::EventSystem* events = engine::EventSystem::Current(GetWorld());
    if (!events) {
        engine::Log::Error("[Interact] No EventSystem in scene!");
        return;
    }
    if (!crosshair) {
        engine::Log::Error("[HorrorPlayerController] on '" + GetGameObject().GetName() +
                           "': required reference 'crosshair' is not set; no interaction");
        return;
    }
    engine::PointerEvent pointer;
    pointer.position = CrosshairScreenPoint();
    const std::vector<engine::RaycastResult> hits = events->RaycastAll(pointer);
    engine::Log::Info("[Interact] UI hits: " + std::to_string(hits.size()));
    // Hits are tried in the order the event system returns them. Those without a button, or with
    // one that is not interactable, let the press through to the next; the first usable button
    // ends the search, so one press clicks at most one.
    for (const engine::RaycastResult& hit : hits) {
        engine::Log::Info("[Interact] Hit UI: " + hit.gameObject->GetName());
        engine::Button* button = hit.gameObject->GetComponent<engine::Button>();
        if (!button || !button->IsInteractable()) continue;
        // The pan starts before any click listener runs.
        if (auto* focus = hit.gameObject->GetComponent<ButtonCameraFocus>()) FocusOnButton(focus);
        button->onClick.Invoke();
        return;
    }
}

// The crosshair must be set; HandleInteraction checks it before calling.
Vec2 HorrorPlayerController::CrosshairScreenPoint() const {
    // On a screen canvas the pivot is the screen point, whatever moved the transform since the UI last
    // placed it (the HUD rides on the turning body).
    const engine::Canvas* canvas = crosshair->GetRootCanvas();
    if (canvas && !canvas->IsWorldSpace()) return crosshair->GetPivotPoint();
    const Vec3 point = crosshair->GetTransform().GetPosition();
    return {point.x, point.y};
}

// No cooldown is applied here, so listeners are called every frame while the trigger is held.
void HorrorPlayerController::HandleFlash() {
    if (_flashPressed) onFlash.Invoke();
}

void HorrorPlayerController::HandleGroundCheck() {
    const bool moverGrounded = _cc && _cc->isGrounded;
    // The probe only decides the frames the mover's own flag misses (a ledge, a step down).
    _isGrounded = moverGrounded || ProbeGround();
    if (_isGrounded && _velocity.y < 0) _velocity.y = -2;
}

bool HorrorPlayerController::ProbeGround() {
    const float r = _cc ? _cc->radius : 0.5f;
    const Vec3 origin = GetTransform().GetPosition() + Vec3{0, r + 0.05f, 0};
    // The probe starts inside our own capsule, which casts therefore never report.
    return GetWorld()
        .GetSystem<engine::Physics>()
        .SphereCast(origin, 0.9f * r, {0, -1, 0}, groundCheckBuffer + 0.05f)
        .has_value();
}

void HorrorPlayerController::HandleLook() {
    // The lock is tested first, so a missing pivot is not reported while looking is locked.
    if (!lookLocked && Require(static_cast<bool>(cameraRoot), "cameraRoot", reportedNoCameraRoot)) {
        // The stored angle itself is clamped: 75 with a look of -10 stops at 80, not 85. Pushing
        // on against the limit stores nothing, so turning back responds at once.
        _xRotation = math::Clamp(_xRotation - _lookInput.y, -verticalClamp, verticalClamp);
        // Pitch is set whole from the stored angle and only tilts the pivot, while yaw is added to
        // the body. Walking thus follows the yaw and stays level when the player looks up or down.
        cameraRoot->SetLocalRotation(math::Euler(_xRotation, 0, 0));
        GetTransform().Rotate(Vec3{0, 1, 0}, _lookInput.x, engine::Space::Self);
    }
    // Look that arrives during a lock is dropped, not saved up.
    _lookInput = {0, 0};
}

void HorrorPlayerController::HandleMovement() {
    const float dt = Time().deltaTime;
    const bool moving = (_moveInput.x != 0 || _moveInput.y != 0) && !movementLocked;
    if (PlayerCamera) PlayerCamera->SetBool("Moving", moving);
    auto move = [this](Vec3 motion) {
        if (_cc) _cc->Move(motion);
    };
    // Every frame ends in the vertical move, which sets all the mover's state again: a horizontal move
    // of nothing before it would change nothing.
    auto moveAcross = [&move](Vec3 motion) {
        if (motion != Vec3{0, 0, 0}) move(motion);
    };

    if (movementLocked) {
        _velocity.y = _isGrounded ? -2.0f : _velocity.y + gravity * dt;
        move({0, _velocity.y * dt, 0});
        return;
    }

    const engine::Transform& body = GetTransform();
    const Vec3 direction = body.Right() * _moveInput.x + body.Forward() * _moveInput.y;
    const float speed = walkSpeed + upgradeSpeedBonus;
    if (_isGrounded) {
        moveAcross(direction * speed * speedMultiplier * dt);
        _airVelocity = direction * speed;
        if (_jumpPressed) {
            _velocity.y = TakeOffSpeed(gravity, jumpHeight + upgradeJumpBonus);
            if (audioSource && jumpSound) audioSource->PlayOneShot(jumpSound);
            const Vec3 boost = math::Normalized(body.Forward() * _moveInput.y + body.Right() * _moveInput.x);
            if (glm::dot(boost, boost) > 0.01f) _airVelocity += boost * jumpForwardBoost;
            StartRoutine(JumpRumble());
        }
    } else {
        const Vec3 target = direction * speed * airSpeedMultiplier;
        const float k = math::Clamp01(airAcceleration * dt);
        _airVelocity += (target - _airVelocity) * k;
        moveAcross(_airVelocity * dt);
    }

    _velocity.y += gravity * dt;
    move({0, _velocity.y * dt, 0});

    if (_isGrounded && !_wasGrounded && audioSource && landSound) audioSource->PlayOneShot(landSound);
    _wasGrounded = _isGrounded;
}

// The clamp also pulls stamina down when maxStamina is lowered during play.
void HorrorPlayerController::HandleStamina() {
    _stamina = math::Clamp(_stamina + staminaRegen * Time().deltaTime, 0.0f, maxStamina);
}

// The ray only decides whether the button is visible; the press itself goes through the UI ray in
// HandleInteraction.
void HorrorPlayerController::HandleInteractableDetection() {
    if (!mobileMode || !InteractButton) return;
    if (!Require(static_cast<bool>(playerCamera), "playerCamera", reportedNoPlayerCamera)) return;
    const engine::Transform& camera = playerCamera->GetTransform();
    const bool hit = GetWorld()
                         .GetSystem<engine::Physics>()
                         .Raycast(camera.GetPosition(), math::Normalized(camera.Forward()), interactDistance,
                                  interactLayer)
                         .has_value();
    InteractButton->SetActive(hit);
    if (IntCrosshair) IntCrosshair->SetActive(hit);
}

// ---- Routines ----

engine::Routine HorrorPlayerController::JumpRumble() {
    engine::Input& input = GetWorld().GetSystem<engine::Input>();
    engine::Gamepad* pad = input.GetGamepad();
    if (!pad) co_return;
    pad->SetMotorSpeeds(0.35f, 0.45f);
    co_await engine::Wait(0.08f);
    // Whichever pad is current now.
    if (engine::Gamepad* current = input.GetGamepad()) current->ResetHaptics();
}

// Moves the camera to the target, holds it there and brings it back. Each exit passes through
// EndPan, since the locks are taken before the references are checked.
engine::Routine HorrorPlayerController::PanToButton(engine::Ref<ButtonCameraFocus> focus) {
    isCameraPanning = true;
    lookLocked = true;
    movementLocked = true;
    if (!Require(static_cast<bool>(playerCamera), "playerCamera", reportedNoPlayerCamera)) {
        EndPan();
        co_return;
    }
    engine::Ref<engine::Transform> camera = &playerCamera->GetTransform();
    originalCamPos = camera->GetPosition();
    originalCamRot = camera->GetRotation();
    if (!focus || !focus->cameraTarget) {
        EndPan();
        co_return;
    }
    // Copied before the first wait, so the pan can finish even if the focus object disappears on
    // the way.
    const Vec3 targetPos = focus->cameraTarget->GetPosition();
    const engine::Quat targetRot = focus->cameraTarget->GetRotation();
    const float duration = focus->panDuration;
    const float hold = focus->holdTime;

    float timer = 0;
    while (timer < duration) {
        // Advanced before the pose is set, so the last step lands exactly on the target: 0.5 s in
        // steps of 0.2 gives t = 0.4, 0.8, 1. A duration of zero skips both loops, and with them
        // the division; only the hold remains.
        timer += Time().deltaTime;
        const float t = math::Clamp01(timer / duration);
        if (camera)
            camera->SetPositionAndRotation(math::Lerp(originalCamPos, targetPos, t),
                                           math::Slerp(originalCamRot, targetRot, t));
        co_await engine::NextFrame();
    }
    co_await engine::Wait(hold);
    timer = 0;
    while (timer < duration) {
        timer += Time().deltaTime;
        const float t = math::Clamp01(timer / duration);
        // If the camera is gone the timer still runs out, so the locks are released.
        if (camera)
            camera->SetPositionAndRotation(math::Lerp(targetPos, originalCamPos, t),
                                           math::Slerp(targetRot, originalCamRot, t));
        co_await engine::NextFrame();
    }
    EndPan();
}

void HorrorPlayerController::EndPan() {
    // Clears the locks whoever set them (the chair, the siren).
    isCameraPanning = false;
    lookLocked = false;
    movementLocked = false;
}

// Hands back the presence test so callers can use it as a condition. Each field needs its own
// flag, or the first missing one would silence the others.
bool HorrorPlayerController::Require(bool present, const char* field, bool& reported) {
    if (!present && !reported) {
        reported = true;
        engine::Log::Error("[HorrorPlayerController] on '" + GetGameObject().GetName() +
                           "': required reference '" + field + "' is not set; its step is skipped");
    }
    return present;
}

// ---- Reflection ----

void HorrorPlayerController::SensData::Describe(engine::Fields<SensData>& f) {
    f.Field("sensitivity", &SensData::sensitivity);
}

// The strings are the names by which fields and operations are reached, so renaming one breaks its
// users. Case matters: "PlayerCamera" and "playerCamera", like "InteractButton" and
// "interactButton", are different fields of different types.
void HorrorPlayerController::Describe(engine::Fields<HorrorPlayerController>& f) {
    f.Requires<engine::CharacterController>()
        .Field("IntCrosshair", &HorrorPlayerController::IntCrosshair)
        .Field("InteractButton", &HorrorPlayerController::InteractButton)
        .Field("PlayerCamera", &HorrorPlayerController::PlayerCamera)
        .Field("interactDistance", &HorrorPlayerController::interactDistance)
        .Field("interactLayer", &HorrorPlayerController::interactLayer)
        .Field("mobileMode", &HorrorPlayerController::mobileMode)
        .Field("touchSensitivity", &HorrorPlayerController::touchSensitivity)
        .Field("joystick", &HorrorPlayerController::joystick)
        // Not a designer setting: listed so the footsteps and the slow zone reach it by name.
        .Field("walkSpeed", &HorrorPlayerController::walkSpeed)
        .Field("gravity", &HorrorPlayerController::gravity)
        .Field("jumpHeight", &HorrorPlayerController::jumpHeight)
        .Field("airSpeedMultiplier", &HorrorPlayerController::airSpeedMultiplier)
        .Field("airAcceleration", &HorrorPlayerController::airAcceleration)
        .Field("jumpForwardBoost", &HorrorPlayerController::jumpForwardBoost)
        .Field("controllerMode", &HorrorPlayerController::controllerMode)
        .Field("controllerLookSensitivity", &HorrorPlayerController::controllerLookSensitivity)
        .Field("controllerDeadzone", &HorrorPlayerController::controllerDeadzone)
        .Field("controllerOnlyUI", &HorrorPlayerController::controllerOnlyUI)
        .Field("hideOnController", &HorrorPlayerController::hideOnController)
        .Field("crosshair", &HorrorPlayerController::crosshair)
        .Field("interactButton", &HorrorPlayerController::interactButton)
        .Field("onFlash", &HorrorPlayerController::onFlash)
        .Field("audioSource", &HorrorPlayerController::audioSource)
        .Field("jumpSound", &HorrorPlayerController::jumpSound)
        .Field("landSound", &HorrorPlayerController::landSound)
        .Field("maxStamina", &HorrorPlayerController::maxStamina)
        .Field("staminaRegen", &HorrorPlayerController::staminaRegen)
        .Field("mouseSensitivity", &HorrorPlayerController::mouseSensitivity)
        .Field("verticalClamp", &HorrorPlayerController::verticalClamp)
        .Field("playerCamera", &HorrorPlayerController::playerCamera)
        .Field("cameraRoot", &HorrorPlayerController::cameraRoot)
        .Field("groundCheckBuffer", &HorrorPlayerController::groundCheckBuffer)
        .Field("touchAverageFrames", &HorrorPlayerController::touchAverageFrames)
        .Field("lookLocked", &HorrorPlayerController::lookLocked)
        .Field("movementLocked", &HorrorPlayerController::movementLocked)
        .Operation("SetSensitivity", &HorrorPlayerController::SetSensitivity)
        .Operation("SetControllerMode", &HorrorPlayerController::SetControllerMode)
        .Operation("MobileJump", &HorrorPlayerController::MobileJump)
        .Operation("OnInteractButtonPressed", &HorrorPlayerController::OnInteractButtonPressed)
        .Operation("FocusOnButton", &HorrorPlayerController::FocusOnButton);
}

// The initializer does the registering. A const at namespace scope is local to its source file, so
// other components can reuse the name.
const bool registered = engine::RegisterComponent<HorrorPlayerController>("HorrorPlayerController");

} // namespace game
