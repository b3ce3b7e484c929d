// The first-person player: reads every input device itself each frame, presses world buttons at the
// crosshair, turns the body (yaw) and its camera pivot (pitch) and walks, jumps and falls through the
// capsule mover.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/input/Devices.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"

#include <deque>
#include <vector>

namespace game {

class ButtonCameraFocus;

class HorrorPlayerController final : public engine::Behaviour {
public:
    // The one key of "settings.json" that the player reads.
    struct SensData {
        float sensitivity = 0.15f;
        static void Describe(engine::Fields<SensData>& f);
    };

    // Interaction
    engine::Ref<engine::GameObject> IntCrosshair;   // shown while the interaction ray hits something
    engine::Ref<engine::GameObject> InteractButton; // the on-screen interact button's object, likewise
    engine::Ref<engine::Animator> PlayerCamera;     // gets the bool "Moving" every frame
    float interactDistance = 3;                     // m, length of the interaction ray
    int interactLayer = 0;                          // layer mask of the interaction ray; none by default
    // Touch
    bool mobileMode = true;        // joystick, on-screen jump, touch look and the interaction ray
    float touchSensitivity = 0.2f; // degrees per pixel; replaced at creation by sensitivity × 0.01
    engine::Ref<engine::Joystick> joystick;
    // Movement
    float speedMultiplier = 1;   // state: the time-slow zone's factor on grounded walking only
    float upgradeSpeedBonus = 0; // state: m/s added to the walk speed; set by SetUpgradeBonuses
    float upgradeJumpBonus = 0;  // state: m added to the jump height; set by SetUpgradeBonuses
    float gravity = -18;         // m/s²
    float jumpHeight = 1.1f;     // m, apex of a jump
    float airSpeedMultiplier = 1.8f;
    float airAcceleration = 8;     // per second, blend rate toward the air target
    float jumpForwardBoost = 2.5f; // m/s added along the move direction at take-off
    // Controller
    bool controllerMode = false;           // the gamepad regime (with a pad) and the controller interface
    float controllerLookSensitivity = 200; // degrees per second at full deflection; replaced at creation
    float controllerDeadzone = 0.15f;      // radial, share of full deflection; 1 or more reads zero
    std::vector<engine::Ref<engine::GameObject>> controllerOnlyUI; // shown in controller mode only
    std::vector<engine::Ref<engine::GameObject>> hideOnController; // hidden in controller mode
    engine::Ref<engine::RectTransform> crosshair;                  // screen-space; the point of the UI ray
    engine::Ref<engine::Button> interactButton; // on-screen; its click requests an interaction
    // Flash
    engine::Event onFlash;
    // Jump Audio
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::AudioClip> jumpSound;
    engine::Ref<engine::AudioClip> landSound;
    // Stamina
    float maxStamina = 100;
    float staminaRegen = 10; // per second
    // Look
    float mouseSensitivity = 0.15f; // degrees per pixel; also the sensitivity without a settings file
    float verticalClamp = 80;       // degrees, pitch limit up and down
    engine::Ref<engine::Camera> playerCamera;  // the main camera when left empty
    engine::Ref<engine::Transform> cameraRoot; // the pitch pivot
    float groundCheckBuffer = 0.15f;           // m, extra reach of the ground probe
    // Touch Input Filter
    int touchAverageFrames = 3; // below 1 counts as 1
    // Locks (run-time; the last writer wins)
    bool lookLocked = false;
    bool movementLocked = false;
    // Set while a menu over the game (the settings panel) has the devices: they then turn, move and press
    // nothing here, and what they sent meanwhile is dropped. The body still falls.
    bool inputPaused = false;

    // Operations
    void SetSensitivity(float value);
    void SetUpgradeBonuses(float speedBonus, float jumpBonus);
    void SetControllerMode(bool enabled);
    void MobileJump();
    void OnInteractButtonPressed();
    // Starts the pan to the focus's viewpoint unless a pan already runs.
    void FocusOnButton(ButtonCameraFocus* focus);
    float Stamina() const { return _stamina; }

    // State that other code and tests read
    bool IsCameraPanning() const { return isCameraPanning; }
    bool IsGrounded() const { return _isGrounded; }
    engine::Vec2 GetMoveInput() const { return _moveInput; }
    float GetVerticalSpeed() const { return _velocity.y; }
    engine::Vec3 GetAirVelocity() const { return _airVelocity; }
    float GetPitch() const { return _xRotation; }
    engine::Vec3 GetOriginalCamPos() const { return originalCamPos; }
    engine::Quat GetOriginalCamRot() const { return originalCamRot; }

    // Rules
    // The stick after the radial dead zone: zero inside it, rising to length 1 at full deflection.
    static engine::Vec2 ApplyDeadzone(engine::Vec2 stick, float deadzone);
    // Longer than 1 is cut to length 1; shorter keeps its length.
    static engine::Vec2 LimitMove(engine::Vec2 move);
    // The vertical speed that climbs `height` against `gravity` (negative).
    static float TakeOffSpeed(float gravity, float height);

    static void Describe(engine::Fields<HorrorPlayerController>& f);

protected:
    void Awake() override;
    void Update() override;

private:
    // Creation
    float ReadSensitivity(float fallback) const;
    // Frame steps
    void ApplyControllerUI(bool on);
    void EnforceControllerUI();
    void GatherInput();
    void DropInput();
    void HandleTouchLook(engine::Touchscreen& touchscreen);
    void HandleInteraction();
    engine::Vec2 CrosshairScreenPoint() const;
    void HandleFlash();
    void HandleGroundCheck();
    bool ProbeGround();
    void HandleLook();
    void HandleMovement();
    void HandleStamina();
    void HandleInteractableDetection();
    // Routines
    engine::Routine JumpRumble();
    engine::Routine PanToButton(engine::Ref<ButtonCameraFocus> focus);
    void EndPan();
    // One error line per missing required reference, not one per frame.
    bool Require(bool present, const char* field, bool& reported);

    static constexpr const char* SensPath = "settings.json"; // in the data folder

    bool isCameraPanning = false;
    engine::Vec3 originalCamPos{0, 0, 0};
    engine::Quat originalCamRot{1, 0, 0, 0};
    bool _mobileJump = false;
    float walkSpeed = 4.5f; // m/s; reached by name ("walkSpeed") by the footsteps and the slow zone

    engine::Vec3 _airVelocity{0, 0, 0};
    bool _wasGrounded = false;
    std::deque<engine::Vec2> _touchDeltaHistory;
    engine::Ref<engine::CharacterController> _cc;
    engine::Vec3 _velocity{0, 0, 0}; // only y is used: the vertical speed
    float _xRotation = 0;            // degrees, pitch of cameraRoot
    bool _isGrounded = false;
    float _stamina = 100;
    engine::Vec2 _moveInput{0, 0};
    engine::Vec2 _lookInput{0, 0}; // degrees
    bool _jumpPressed = false;
    bool _interactPressed = false;
    bool _flashPressed = false;
    bool _lastControllerMode = false;

    bool reportedNoCameraRoot = false;
    bool reportedNoPlayerCamera = false;
};

} // namespace game
