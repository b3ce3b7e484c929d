#include "game/player/MobileControls.h"

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/player/MobileHoldButton.h"
#include "game/player/MobileTapButton.h"

namespace game {

namespace math = engine::math;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// A cancelled touch counts as lifted; otherwise its id would stay claimed and no new finger could
// take that role.
bool IsEnding(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

} // namespace

MobileControls::Outputs MobileControls::outputs;

const MobileControls::Outputs& MobileControls::Published() {
    return outputs;
}

// IsActive falls back to false as well, and only a later Awake sets it again.
void MobileControls::ResetOutputs() {
    outputs = Outputs{};
}

MobileControls::Stick MobileControls::JoystickFor(Vec2 offset, float deadzone, float radius) {
    // A radius within the dead zone leaves no travel that could move anything.
    if (!(radius > deadzone)) return {};
    // Cut to the radius first, so the knob offset returned below is limited too, not just the
    // movement.
    if (glm::length(offset) > radius) offset = math::Normalized(offset) * radius;
    const float d = glm::length(offset);
    if (d < deadzone) return {};
    // With dead zone 8 and radius 82, a finger 45 units away gives a movement of 37 / 74 = 0.5 and
    // a knob offset of 45; at 200 units the offset is cut to 82 and the movement is 1. Subtracting
    // the dead zone makes movement start from 0 at its edge instead of jumping.
    return {math::Normalized(offset) * math::Clamp01((d - deadzone) / (radius - deadzone)), offset};
}

void MobileControls::Awake() {
    const engine::Application& app = GetWorld().App();
    // In the editor the layer runs only when forced. Where it does not run, it disables itself
    // before the buttons are wired, so they get no callbacks from it.
    outputs.IsActive = app.isMobilePlatform || (_forceInEditor && app.isEditor);
    if (!outputs.IsActive) {
        SetEnabled(false);
        return;
    }
    if (_joystickBackground) {
        engine::Canvas* canvas = engine::FindCanvasInParents(_joystickBackground->GetGameObject());
        _canvasRT = canvas ? canvas->GetComponent<engine::RectTransform>() : nullptr;
        if (_floatingJoystick) _joystickBackground->GetGameObject().SetActive(false);
    }
    WireButtons();
}

void MobileControls::WireButtons() {
    // The buttons may outlive this layer: a press after it is gone sets nothing.
    const engine::Ref<MobileControls> self = this;
    // Makes the callback for one tap button; the member pointer says which pending flag a press
    // sets.
    const auto pending = [self](bool MobileControls::*flag) {
        return [self, flag] {
            if (self) self.Get()->*flag = true;
        };
    };
    if (_btnJump) _btnJump->Setup(pending(&MobileControls::_pJump));
    if (_btnInteract) _btnInteract->Setup(pending(&MobileControls::_pInteract));
    if (_btnCrouch) _btnCrouch->Setup(pending(&MobileControls::_pCrouch));
    if (_btnDrop) _btnDrop->Setup(pending(&MobileControls::_pDrop));
    if (_btnFlash) _btnFlash->Setup(pending(&MobileControls::_pFlash));
    // Goes straight to the static outputs with no pending flag, because holding is a lasting state
    // and not a one-frame pulse.
    if (_btnRun) _btnRun->Setup([](bool held) { outputs.RunHeld = held; });
}

void MobileControls::Update() {
    // Copied first and cleared afterwards, so a press lasts exactly one Update; several presses of
    // a button between two updates count as one.
    outputs.JumpDown = _pJump;
    outputs.CrouchDown = _pCrouch;
    outputs.InteractDown = _pInteract;
    outputs.DropDown = _pDrop;
    outputs.FlashDown = _pFlash;
    _pJump = _pCrouch = _pInteract = _pDrop = _pFlash = false;
    // Cleared before the touchscreen check, so an old look movement cannot repeat. MoveInput is
    // not cleared here and keeps its value until the joystick finger is processed again.
    outputs.LookDelta = {0, 0};
    const engine::Touchscreen* touchscreen = GetWorld().GetSystem<engine::Input>().GetTouchscreen();
    if (!touchscreen) return;
    for (const engine::Touch& touch : touchscreen->touches)
        ProcessTouch(touch);
}

void MobileControls::ProcessTouch(const engine::Touch& touch) {
    const float zoneEdge = _joystickZoneFraction * static_cast<float>(GetWorld().App().screenWidth);
    Vec2 point{0, 0};
    if (_canvasRT && !engine::ScreenPointToLocalPointInRectangle(*_canvasRT, touch.position, point))
        point = {0, 0};
    const bool began = touch.phase == TouchPhase::Began;

    if (_joyId == -1 && began && touch.position.x < zoneEdge && !HitsUI(GetWorld(), touch.position)) {
        _joyId = touch.touchId;
        _joyOrigin = point;
        if (_joystickBackground && _floatingJoystick) {
            _joystickBackground->SetAnchoredPosition(point);
            _joystickBackground->GetGameObject().SetActive(true);
        }
        return;
    }
    if (touch.touchId != _joyId) {
        if (_lookId == -1 && began && touch.position.x >= zoneEdge && !HitsUI(GetWorld(), touch.position)) {
            _lookId = touch.touchId;
            return;
        }
        if (touch.touchId != _lookId) return;
        if (IsEnding(touch.phase))
            _lookId = -1;
        else
            outputs.LookDelta = touch.delta * _lookSensitivity;
        return;
    }
    if (IsEnding(touch.phase)) {
        EndJoystick();
        return;
    }
    const Stick stick = JoystickFor(point - _joyOrigin, _joystickDeadzone, _joystickRadius);
    outputs.MoveInput = stick.move;
    if (_joystickKnob) _joystickKnob->SetAnchoredPosition(stick.knob);
}

void MobileControls::EndJoystick() {
    _joyId = -1;
    outputs.MoveInput = {0, 0};
    if (_joystickKnob) _joystickKnob->SetAnchoredPosition({0, 0});
    if (_joystickBackground && _floatingJoystick) _joystickBackground->GetGameObject().SetActive(false);
}

// With no current event system nothing counts as UI, and every new touch is left to the zones.
bool MobileControls::HitsUI(engine::World& world, Vec2 screenPoint) {
    const engine::EventSystem* events = engine::EventSystem::Current(world);
    return events && !events->RaycastAll(screenPoint).empty();
}

void MobileControls::Describe(engine::Fields<MobileControls>& f) {
    f.Field("_forceInEditor", &MobileControls::_forceInEditor)
        .Field("_joystickBackground", &MobileControls::_joystickBackground)
        .Field("_joystickKnob", &MobileControls::_joystickKnob)
        .Field("_floatingJoystick", &MobileControls::_floatingJoystick)
        .Field("_joystickDeadzone", &MobileControls::_joystickDeadzone)
        .Field("_joystickRadius", &MobileControls::_joystickRadius)
        .Field("_joystickZoneFraction", &MobileControls::_joystickZoneFraction)
        .Field("_lookSensitivity", &MobileControls::_lookSensitivity)
        .Field("_btnJump", &MobileControls::_btnJump)
        .Field("_btnInteract", &MobileControls::_btnInteract)
        .Field("_btnCrouch", &MobileControls::_btnCrouch)
        .Field("_btnDrop", &MobileControls::_btnDrop)
        .Field("_btnRun", &MobileControls::_btnRun)
        .Field("_btnFlash", &MobileControls::_btnFlash);
}

const bool registered = engine::RegisterComponent<MobileControls>("MobileControls");

} // namespace game
