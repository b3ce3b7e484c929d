// A stand-alone touch control layer for phones: a virtual joystick on the left of the screen, a look
// drag on the right and one-frame button presses, published as static outputs.
#pragma once

#include "engine/core/World.h"
#include "engine/input/Devices.h"
#include "engine/ui/RectTransform.h"

namespace game {

class MobileTapButton;
class MobileHoldButton;

class MobileControls final : public engine::Behaviour {
public:
    // What the layer publishes, shared by every instance and kept across scene loads.
    struct Outputs {
        engine::Vec2 MoveInput{0, 0}; // joystick direction, length 0..1
        engine::Vec2 LookDelta{0, 0}; // look finger movement this frame × sensitivity, pixels
        bool JumpDown = false;        // each true for one frame after a press
        bool CrouchDown = false;
        bool InteractDown = false;
        bool DropDown = false;
        bool FlashDown = false;
        bool RunHeld = false;
        bool IsActive = false; // the layer runs on this platform
    };
    static const Outputs& Published();
    // Back to the defaults of a fresh run.
    static void ResetOutputs();

    // Rules
    // The joystick's movement and knob offset for a finger `offset` canvas units from where it came down.
    struct Stick {
        engine::Vec2 move{0, 0};
        engine::Vec2 knob{0, 0};
    };
    static Stick JoystickFor(engine::Vec2 offset, float deadzone, float radius);

    static void Describe(engine::Fields<MobileControls>& f);

protected:
    void Awake() override;
    void Update() override;

private:
    void WireButtons();
    void ProcessTouch(const engine::Touch& touch);
    void EndJoystick();
    static bool HitsUI(engine::World& world, engine::Vec2 screenPoint);

    static Outputs outputs;

    // Activation
    bool _forceInEditor = false; // also run in the editor
    // Joystick
    engine::Ref<engine::RectTransform> _joystickBackground;
    engine::Ref<engine::RectTransform> _joystickKnob; // a child of the background
    bool _floatingJoystick = true; // the background hides at rest and shows where a touch begins
    float _joystickDeadzone = 8;   // canvas units
    float _joystickRadius = 82;    // canvas units, greatest knob travel
    // Look zone
    float _joystickZoneFraction = 0.45f; // 0.1..0.9 of the screen width, from the left
    float _lookSensitivity = 1;
    // Buttons
    engine::Ref<MobileTapButton> _btnJump;
    engine::Ref<MobileTapButton> _btnInteract;
    engine::Ref<MobileTapButton> _btnCrouch;
    engine::Ref<MobileTapButton> _btnDrop;
    engine::Ref<MobileHoldButton> _btnRun;
    engine::Ref<MobileTapButton> _btnFlash;

    engine::Ref<engine::RectTransform> _canvasRT;
    int _joyId = -1;
    int _lookId = -1;
    engine::Vec2 _joyOrigin{0, 0};
    bool _pJump = false;
    bool _pCrouch = false;
    bool _pInteract = false;
    bool _pDrop = false;
    bool _pFlash = false;
};

} // namespace game
