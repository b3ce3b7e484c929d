#include "game/menus/SettingsMenu.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Rendering.h"
#include "engine/scene/SceneManager.h"
#include "game/shared/GameNames.h"
#include "game/shared/JsonFile.h"

#include <algorithm>

namespace game {

namespace {

// Controls are optional: an unset reference is skipped here, and ValueOr supplies a default for it
// when saving.
void SetSlider(const engine::Ref<engine::Slider>& slider, float value) {
    if (slider) slider->SetValueWithoutNotify(value);
}

void SetToggle(const engine::Ref<engine::Toggle>& toggle, bool value) {
    if (toggle) toggle->SetIsOnWithoutNotify(value);
}

float ValueOr(const engine::Ref<engine::Slider>& slider, float fallback) {
    return slider ? slider->value : fallback;
}

bool ValueOr(const engine::Ref<engine::Toggle>& toggle, bool fallback) {
    return toggle ? toggle->isOn : fallback;
}

} // namespace

// The order matters: the targets must be found before ApplyAll, because the Apply methods skip a
// target that is not set.
void SettingsMenu::Start() {
    if (!postProcessVolume) postProcessVolume = engine::Volume::FirstActive(GetWorld());
    if (postProcessVolume) {
        _colorAdjustments = postProcessVolume->GetProfile()->TryGet<engine::ColorAdjustments>();
        if (_colorAdjustments) {
            // The Apply methods write only the parameter values, so the override flags are set
            // once here to make this volume supply them.
            _colorAdjustments->postExposure.overrideState = true;
            _colorAdjustments->contrast.overrideState = true;
        }
    }
    if (!playerCamera) playerCamera = engine::Camera::Main(GetWorld());
    FetchRendererFeatures();

    const SettingsData data = Load();
    // Silent: the controls show the record without calling the listeners added below.
    SetSlider(sensitivitySlider, data.sensitivity);
    SetSlider(fovSlider, data.fov);
    SetSlider(brightnessSlider, data.brightness);
    SetSlider(contrastSlider, data.contrast);
    SetToggle(ambientOcclusionToggle, data.ambientOcclusion);
    SetToggle(compatibilityModeToggle, data.compatibilityMode);
    SetToggle(controllerModeToggle, data.controllerMode);
    SetToggle(fullScreenPassToggle, data.fullScreenPass);
    // The record as read, not as a slider's range may have cut it.
    ApplyAll(data);
    // Attached after the controls are filled and the record is applied, so starting up does not
    // write the file.
    ListenToControls();

    // The handle is kept so that OnDestroy can detach the listener, whose lambda refers to this
    // panel.
    sceneLoadedListener =
        GetWorld().Scenes().AddSceneLoadedListener(*this, [this](const std::string&) { OnSceneLoaded(); });
    // Unlike the controls, both panels are used without a check and must be assigned.
    settingsPanel->SetActive(false);
    howToPlayPanel->SetActive(false);
}

void SettingsMenu::OnDestroy() {
    if (sceneLoadedListener) GetWorld().Scenes().RemoveSceneLoadedListener(sceneLoadedListener);
}

// ---- Panel ----

void SettingsMenu::ToggleSettings() {
    const bool wasOpen = settingsPanel->IsActiveSelf();
    settingsPanel->SetActive(!wasOpen);
    HoldGame(!wasOpen);
    StopPause();
    if (wasOpen)
        GetWorld().SetTimeScale(1);
    else
        pauseRoutine = StartRoutine(PauseAfterDelay(pauseDelay));
}

void SettingsMenu::CloseSettings() {
    settingsPanel->SetActive(false);
    HoldGame(false);
    StopPause();
    GetWorld().SetTimeScale(1);
}

// Touches neither the settings panel nor the time scale, so a pause in force continues.
void SettingsMenu::OpenHowToPlay() {
    howToPlayPanel->SetActive(true);
}

void SettingsMenu::CloseHowToPlay() {
    howToPlayPanel->SetActive(false);
}

void SettingsMenu::LoadMainMenu() {
    StopPause();
    // The time scale is global, so a pause left at 0 would carry over into the menu scene.
    GetWorld().SetTimeScale(1);
    GetWorld().Scenes().LoadScene(names::NewMainMenuScene);
}

void SettingsMenu::StopPause() {
    if (pauseRoutine) StopRoutine(pauseRoutine);
}

void SettingsMenu::HoldGame(bool held) {
    if (player) player->inputPaused = held;
    GetWorld().GetSystem<engine::Input>().SetHeldByMenu(held);
    engine::Application& app = GetWorld().App();
    if (held && !cursorFreed) {
        heldLock = app.cursorLock;
        heldVisible = app.cursorVisible;
        app.cursorLock = engine::CursorLockMode::None;
        app.cursorVisible = true;
    } else if (!held && cursorFreed) {
        app.cursorLock = heldLock;
        app.cursorVisible = heldVisible;
    }
    cursorFreed = held;
}

engine::Routine SettingsMenu::PauseAfterDelay(float delay) {
    // Real time, so the delay does not depend on the time scale, which may be 0 or altered by
    // other code.
    co_await engine::WaitRealtime(delay);
    GetWorld().SetTimeScale(0);
}

// ---- File ----

SettingsMenu::SettingsData SettingsMenu::PanelDefaults() const {
    // Filled by position, so the order must follow the members of SettingsData; two swapped floats
    // or two swapped bools would still compile.
    return {defaultSensitivity,      defaultFOV,
            defaultBrightness,       defaultContrast,
            defaultAmbientOcclusion, defaultCompatibilityMode,
            defaultControllerMode,   defaultFullScreenPass};
}

// Two sets of defaults are in play: a missing file gives the values set on this component, while
// an empty or unreadable one gives those built into SettingsData.
SettingsMenu::SettingsData SettingsMenu::Load() const {
    SettingsData data;
    const JsonFileRead read = ReadRecordFile(GetWorld().Data(), FileName, data);
    switch (read.status) {
    case FileStatus::Missing:
        return PanelDefaults();
    case FileStatus::Empty:
        return SettingsData{};
    case FileStatus::Error:
        engine::Log::Warning(std::string("[SettingsMenu] ") + FileName + " is unreadable (" + read.error +
                             "); the default settings are used.");
        // A fresh record is returned instead of data, so nothing from a failed read is used.
        return SettingsData{};
    case FileStatus::Ok:
        break;
    }
    return data;
}

// Rebuilds the whole record from the controls, so a change to one setting writes all eight. A
// setting without a control is saved as this component's default, not as the value that was
// loaded.
void SettingsMenu::Save() const {
    const SettingsData data{ValueOr(sensitivitySlider, defaultSensitivity),
                            ValueOr(fovSlider, defaultFOV),
                            ValueOr(brightnessSlider, defaultBrightness),
                            ValueOr(contrastSlider, defaultContrast),
                            ValueOr(ambientOcclusionToggle, defaultAmbientOcclusion),
                            ValueOr(compatibilityModeToggle, defaultCompatibilityMode),
                            ValueOr(controllerModeToggle, defaultControllerMode),
                            ValueOr(fullScreenPassToggle, defaultFullScreenPass)};
    // The value already applied stays in effect; the next change tries again.
    if (engine::IoResult result = WriteRecordFile(GetWorld().Data(), FileName, data, true); !result)
        engine::Log::Error("[SettingsMenu] Save failed: " + result.error);
}

// ---- Applying ----

void SettingsMenu::ApplyAll(const SettingsData& d) {
    // Calls the same methods as the listeners, but without Save, so applying a loaded record does
    // not write it back.
    ApplySensitivity(d.sensitivity);
    ApplyFOV(d.fov);
    ApplyBrightness(d.brightness);
    ApplyContrast(d.contrast);
    ApplyAmbientOcclusion(d.ambientOcclusion);
    ApplyCompatibilityMode(d.compatibilityMode);
    ApplyControllerMode(d.controllerMode);
    ApplyFullScreenPass(d.fullScreenPass);
}

void SettingsMenu::ApplySensitivity(float value) {
    if (player) player->SetSensitivity(value);
}

void SettingsMenu::ApplyFOV(float value) {
    if (playerCamera) playerCamera->fieldOfView = value;
}

void SettingsMenu::ApplyBrightness(float value) {
    if (_colorAdjustments) _colorAdjustments->postExposure.value = value;
}

void SettingsMenu::ApplyContrast(float value) {
    if (_colorAdjustments) _colorAdjustments->contrast.value = value;
}

void SettingsMenu::ApplyAmbientOcclusion(bool on) {
    if (_ambientOcclusionFeature) _ambientOcclusionFeature->SetActive(on);
}

// Turning the mode off when nothing was hidden is harmless, as at startup: the list is empty and
// the restore loop has no work.
void SettingsMenu::ApplyCompatibilityMode(bool on) {
    if (on)
        DisableUGObjects();
    else
        RestoreUGObjects();
}

void SettingsMenu::ApplyControllerMode(bool on) {
    if (player) player->controllerMode = on;
}

void SettingsMenu::ApplyFullScreenPass(bool on) {
    if (_fullScreenPassFeature) _fullScreenPassFeature->SetActive(on);
}

// May run repeatedly while the mode is on, since a scene load calls it again; renderers already
// recorded keep their first entry.
void SettingsMenu::DisableUGObjects() {
    for (engine::GameObject* object : GetWorld().FindGameObjectsWithTag(names::CompatibilityHiddenTag)) {
        engine::Renderer* renderer = object->GetComponent<engine::Renderer>();
        // Objects without a renderer and those with a skinned one are left as they are.
        if (!renderer || renderer->IsSkinned()) continue;
        // By a second pass the renderer is already off. Recording it again would add a false entry
        // after the true one, and the restore, which runs in order, would leave it hidden.
        const bool recorded = std::ranges::any_of(
            _ugRendererStates, [renderer](const auto& entry) { return entry.first == renderer; });
        if (!recorded) _ugRendererStates.emplace_back(renderer, renderer->IsEnabled());
        renderer->SetEnabled(false);
    }
}

// Puts back the recorded state instead of switching everything on: if A was on and B off before
// hiding, only A shows again.
void SettingsMenu::RestoreUGObjects() {
    for (const auto& [renderer, wasEnabled] : _ugRendererStates)
        if (renderer) renderer->SetEnabled(wasEnabled);
    // Emptied so that the next time the mode is turned on, the states of that moment are recorded.
    _ugRendererStates.clear();
}

void SettingsMenu::FetchRendererFeatures() {
    // Features are told apart by kind; the last of each kind wins.
    for (engine::RendererFeature& feature :
         GetWorld().GetSystem<engine::Rendering>().GetPipeline().features) {
        // The loop variable is a reference, so the stored address is that of the pipeline's own
        // feature, not of a copy. If a kind is absent, its Apply method does nothing.
        if (feature.kind == "ScreenSpaceAmbientOcclusion")
            _ambientOcclusionFeature = &feature;
        else if (feature.kind == "FullScreenPassRendererFeature")
            _fullScreenPassFeature = &feature;
    }
}

void SettingsMenu::ListenToControls() {
    // Each listener checks the panel still exists: a control may outlive it.
    const engine::Ref<SettingsMenu> self = this;
    // Both helpers take the Apply method as a member pointer, so the eight controls share the same
    // listener body. The inner lambdas copy self and apply, because they run long after this
    // function has returned.
    auto onSlider = [self](const engine::Ref<engine::Slider>& slider, void (SettingsMenu::*apply)(float)) {
        if (!slider) return;
        slider->onValueChanged.AddListener([self, apply](float value) {
            if (!self) return;
            (self.Get()->*apply)(value);
            // Saved after applying, so a failed write does not hold back the change on screen.
            self->Save();
        });
    };
    auto onToggle = [self](const engine::Ref<engine::Toggle>& toggle, void (SettingsMenu::*apply)(bool)) {
        if (!toggle) return;
        toggle->onValueChanged.AddListener([self, apply](bool value) {
            if (!self) return;
            (self.Get()->*apply)(value);
            self->Save();
        });
    };
    onSlider(sensitivitySlider, &SettingsMenu::ApplySensitivity);
    onSlider(fovSlider, &SettingsMenu::ApplyFOV);
    onSlider(brightnessSlider, &SettingsMenu::ApplyBrightness);
    onSlider(contrastSlider, &SettingsMenu::ApplyContrast);
    onToggle(ambientOcclusionToggle, &SettingsMenu::ApplyAmbientOcclusion);
    onToggle(compatibilityModeToggle, &SettingsMenu::ApplyCompatibilityMode);
    onToggle(controllerModeToggle, &SettingsMenu::ApplyControllerMode);
    onToggle(fullScreenPassToggle, &SettingsMenu::ApplyFullScreenPass);
}

// Covers the two modes that act on objects a new scene may bring along. The toggles are read, not
// the file, so the current choice counts, and a mode without a toggle is not applied again here.
void SettingsMenu::OnSceneLoaded() {
    if (compatibilityModeToggle && compatibilityModeToggle->isOn) DisableUGObjects();
    if (controllerModeToggle && controllerModeToggle->isOn) ApplyControllerMode(true);
}

// ---- Reflection ----

void SettingsMenu::SettingsData::Describe(engine::Fields<SettingsData>& f) {
    // The fields are listed in the same order that PanelDefaults and Save use to fill the record.
    f.Field("sensitivity", &SettingsData::sensitivity)
        .Field("fov", &SettingsData::fov)
        .Field("brightness", &SettingsData::brightness)
        .Field("contrast", &SettingsData::contrast)
        .Field("ambientOcclusion", &SettingsData::ambientOcclusion)
        .Field("compatibilityMode", &SettingsData::compatibilityMode)
        .Field("controllerMode", &SettingsData::controllerMode)
        .Field("fullScreenPass", &SettingsData::fullScreenPass);
}

void SettingsMenu::Describe(engine::Fields<SettingsMenu>& f) {
    f.Field("settingsPanel", &SettingsMenu::settingsPanel)
        .Field("howToPlayPanel", &SettingsMenu::howToPlayPanel)
        .Field("ambientOcclusionToggle", &SettingsMenu::ambientOcclusionToggle)
        .Field("compatibilityModeToggle", &SettingsMenu::compatibilityModeToggle)
        .Field("controllerModeToggle", &SettingsMenu::controllerModeToggle)
        .Field("fullScreenPassToggle", &SettingsMenu::fullScreenPassToggle)
        .Field("sensitivitySlider", &SettingsMenu::sensitivitySlider)
        .Field("fovSlider", &SettingsMenu::fovSlider)
        .Field("brightnessSlider", &SettingsMenu::brightnessSlider)
        .Field("contrastSlider", &SettingsMenu::contrastSlider)
        .Field("player", &SettingsMenu::player)
        .Field("playerCamera", &SettingsMenu::playerCamera)
        .Field("postProcessVolume", &SettingsMenu::postProcessVolume)
        .Field("pauseDelay", &SettingsMenu::pauseDelay)
        .Field("defaultSensitivity", &SettingsMenu::defaultSensitivity)
        .Field("defaultFOV", &SettingsMenu::defaultFOV)
        .Field("defaultBrightness", &SettingsMenu::defaultBrightness)
        .Field("defaultContrast", &SettingsMenu::defaultContrast)
        .Field("defaultAmbientOcclusion", &SettingsMenu::defaultAmbientOcclusion)
        .Field("defaultCompatibilityMode", &SettingsMenu::defaultCompatibilityMode)
        .Field("defaultControllerMode", &SettingsMenu::defaultControllerMode)
        .Field("defaultFullScreenPass", &SettingsMenu::defaultFullScreenPass)
        .Operation("ToggleSettings", &SettingsMenu::ToggleSettings)
        .Operation("CloseSettings", &SettingsMenu::CloseSettings)
        .Operation("OpenHowToPlay", &SettingsMenu::OpenHowToPlay)
        .Operation("CloseHowToPlay", &SettingsMenu::CloseHowToPlay)
        .Operation("LoadMainMenu", &SettingsMenu::LoadMainMenu);
}

namespace {
// Initialising this constant performs the registration before the component is needed, with no
// explicit call elsewhere in this file; the stored result is not read here.
const bool registered = engine::RegisterComponent<SettingsMenu>("SettingsMenu");
}

} // namespace game
