// The render pipeline's settings asset: the render scale and the renderer features, each switchable.
// One pipeline asset is active for the whole run (Rendering::GetPipeline), so its values hold across
// scene loads.
//
// Asset file: {"type": "RenderPipelineAsset", "renderScale": 1, "features": [
//     {"name": "SSAO", "kind": "ScreenSpaceAmbientOcclusion", "active": true},
//     {"name": "Blur", "kind": "FullScreenPassRendererFeature", "active": false}]}
// Code that reaches the feature list by field name uses "features" (a std::vector<RendererFeature>).
#pragma once

#include "engine/core/Reflection.h"
#include "engine/scene/Asset.h"

#include <string>
#include <vector>

namespace engine {

// One pass the renderer adds; `kind` is its class ("ScreenSpaceAmbientOcclusion",
// "FullScreenPassRendererFeature", ...), `name` what the designer called it (the kind when left empty).
struct RendererFeature {
    std::string name;
    std::string kind;
    bool active = true;

    void SetActive(bool value) { active = value; }
    bool IsActive() const { return active; }
    // Matches the feature's name or its kind.
    bool Matches(const std::string& nameOrKind) const { return name == nameOrKind || kind == nameOrKind; }

    static void Describe(Fields<RendererFeature>& f);
};

class RenderPipelineAsset final : public Asset {
public:
    static constexpr float MinRenderScale = 0.1f;
    static constexpr float MaxRenderScale = 2.0f;

    float renderScale = 1; // fraction of the screen resolution the scene renders at
    std::vector<RendererFeature> features;

    // The defaults when the project has no pipeline asset: scale 1, ambient occlusion and a full-screen
    // pass, both on.
    static void FillDefaults(RenderPipelineAsset& asset);

    ~RenderPipelineAsset() override;
    static void Describe(Fields<RenderPipelineAsset>& f);
};

} // namespace engine
