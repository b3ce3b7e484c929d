// The settings panel: owns "settings.json", shows and applies the stored values, rewrites the file on
// every change, and pauses the game a moment after it opens.
#pragma once

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipelineAsset.h"
#include "engine/render/Renderer.h"
#include "engine/render/Volume.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/player/HorrorPlayerController.h"

#include <utility>
#include <vector>

namespace game {

class SettingsMenu final : public engine::Behaviour {
public:
    // The record stored in the file; its defaults serve for unreadable text and for absent keys.
    struct SettingsData {
        float sensitivity = 0.15f;
        float fov = 75;       // degrees
        float brightness = 0; // exposure
        float contrast = 0;
        bool ambientOcclusion = true;
        bool compatibilityMode = false;
        bool controllerMode = false;
        bool fullScreenPass = true;

        static void Describe(engine::Fields<SettingsData>& f);
    };

    static constexpr const char* FileName = "settings.json";

    // UI Elements
    engine::Ref<engine::GameObject> settingsPanel;  // required; its active flag is the open state
    engine::Ref<engine::GameObject> howToPlayPanel; // required
    engine::Ref<engine::Toggle> ambientOcclusionToggle;
    engine::Ref<engine::Toggle> compatibilityModeToggle;
    engine::Ref<engine::Toggle> controllerModeToggle;
    engine::Ref<engine::Toggle> fullScreenPassToggle;
    // Sliders
    engine::Ref<engine::Slider> sensitivitySlider;
    engine::Ref<engine::Slider> fovSlider;
    engine::Ref<engine::Slider> brightnessSlider;
    engine::Ref<engine::Slider> contrastSlider;
    // Player
    engine::Ref<HorrorPlayerController> player;
    engine::Ref<engine::Camera> playerCamera; // the main camera when left empty
    // Post Processing
    engine::Ref<engine::Volume> postProcessVolume; // the first active volume when left empty
    // Pause
    float pauseDelay = 1; // s, real time between opening and the pause
    // Defaults: used when there is no file, and per control when a control is missing at save
    float defaultSensitivity = 0.15f;
    float defaultFOV = 75; // degrees
    float defaultBrightness = 0;
    float defaultContrast = 0;
    bool defaultAmbientOcclusion = true;
    bool defaultCompatibilityMode = false;
    bool defaultControllerMode = false;
    bool defaultFullScreenPass = true;

    // Operations (bound to UI controls)
    void ToggleSettings();
    void CloseSettings();
    void OpenHowToPlay();
    void CloseHowToPlay();
    void LoadMainMenu();

    static void Describe(engine::Fields<SettingsMenu>& f);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // The record the panel starts from: its own defaults without a file, the record's defaults for
    // empty or unreadable text (with a warning for the latter), else the file's values over them.
    SettingsData Load() const;
    SettingsData PanelDefaults() const;
    void Save() const;
    void ApplyAll(const SettingsData& d);
    void ApplySensitivity(float value);
    void ApplyFOV(float value);
    void ApplyBrightness(float value);
    void ApplyContrast(float value);
    void ApplyAmbientOcclusion(bool on);
    void ApplyCompatibilityMode(bool on);
    void ApplyControllerMode(bool on);
    void ApplyFullScreenPass(bool on);
    void DisableUGObjects();
    void RestoreUGObjects();
    void FetchRendererFeatures();
    void ListenToControls();
    void OnSceneLoaded();
    void StopPause();
    engine::Routine PauseAfterDelay(float delay);
    // While the panel is open the devices are the panel's: the player stands still and the cursor is free.
    void HoldGame(bool held);

    engine::Ref<engine::ColorAdjustments> _colorAdjustments;
    // Features of the run's one pipeline asset, which lives as long as the world.
    engine::RendererFeature* _ambientOcclusionFeature = nullptr;
    engine::RendererFeature* _fullScreenPassFeature = nullptr;
    engine::RoutineHandle pauseRoutine; // the last pause started; stopping a finished one does nothing
    // Each "UG" renderer with the enabled state it had when compatibility mode first hid it.
    std::vector<std::pair<engine::Ref<engine::Renderer>, bool>> _ugRendererStates;
    int sceneLoadedListener = 0;
    // The cursor as it was before the panel freed it; given back when the panel closes.
    bool cursorFreed = false;
    engine::CursorLockMode heldLock = engine::CursorLockMode::None;
    bool heldVisible = true;
};

} // namespace game
