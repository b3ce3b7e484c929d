// The rendering service: the per-scene render settings (fog, ambient), read from the scene file's
// "settings" object at every scene load, and the one active render-pipeline asset, kept for the run.
//
// Scene settings: {"settings": {"fog": true, "fogDensity": 0.02, "fogColor": [0.5, 0.5, 0.5],
//     "ambientLight": [0.2, 0.2, 0.2]}}. Keys of other services are ignored; a value of the wrong type
// is a warning and keeps the default.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/render/RenderPipelineAsset.h"

#include <memory>
#include <string>

namespace engine {

// Per-scene render state: reset to these defaults, then to the scene's settings, at every load.
struct RenderSettings {
    bool fog = false;
    float fogDensity = 0.01f; // exponential fog, per metre
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    Color ambientLight{0.2f, 0.2f, 0.2f, 1};

    static void Describe(Fields<RenderSettings>& f);
};

class Rendering final : public WorldSystem {
public:
    // The pipeline asset the project ships under this name is the active one.
    static constexpr const char* PipelineAssetName = "RenderPipeline";

    explicit Rendering(World& world);

    RenderSettings& Settings() { return settings; }
    const RenderSettings& Settings() const { return settings; }

    // Pipeline
    RenderPipelineAsset& GetPipeline() { return *pipeline; }
    // No "RenderPipeline" asset was found, so the built-in defaults are active.
    bool IsDefaultPipeline() const { return pipeline == defaultPipeline.get(); }
    // Makes another of this world's assets the active one (assets live as long as the world).
    void SetPipeline(RenderPipelineAsset& asset) { pipeline = &asset; }
    // Clamped to the pipeline's range, with a warning when out of it; not-a-number is refused.
    void SetRenderScale(float scale);
    float GetRenderScale() const { return pipeline->renderScale; }
    // The resolution the scene renders at: screen size times render scale.
    int InternalWidth() const;
    int InternalHeight() const;
    // Every feature whose name or kind matches; false with a warning when none does.
    bool SetFeatureActive(const std::string& nameOrKind, bool active);
    bool IsFeatureActive(const std::string& nameOrKind) const;
    RendererFeature* FindFeature(const std::string& nameOrKind);

    void SceneLoaded() override;

private:
    void ReadSceneSettings();

    World& world;
    RenderSettings settings;
    std::unique_ptr<RenderPipelineAsset> defaultPipeline;
    RenderPipelineAsset* pipeline = nullptr;
};

} // namespace engine
