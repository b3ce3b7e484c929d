#include "engine/render/RenderPipelineAsset.h"

namespace engine {

void RendererFeature::Describe(Fields<RendererFeature>& f) {
    f.Field("name", &RendererFeature::name)
        .Field("kind", &RendererFeature::kind)
        .Field("active", &RendererFeature::active);
}

void RenderPipelineAsset::Describe(Fields<RenderPipelineAsset>& f) {
    f.Field("renderScale", &RenderPipelineAsset::renderScale)
        .Field("features", &RenderPipelineAsset::features);
}

// Defined here so that any use of the class links this file, and with it the registration below.
RenderPipelineAsset::~RenderPipelineAsset() = default;
const bool renderPipelineRegistered = RegisterAsset<RenderPipelineAsset>("RenderPipelineAsset");

void RenderPipelineAsset::FillDefaults(RenderPipelineAsset& asset) {
    asset.renderScale = 1;
    asset.features = {{"ScreenSpaceAmbientOcclusion", "ScreenSpaceAmbientOcclusion", true},
                      {"FullScreenPassRendererFeature", "FullScreenPassRendererFeature", true}};
}

} // namespace engine
