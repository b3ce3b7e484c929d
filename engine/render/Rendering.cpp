#include "engine/render/Rendering.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <cmath>

namespace engine {

void RenderSettings::Describe(Fields<RenderSettings>& f) {
    f.Field("fog", &RenderSettings::fog)
        .Field("fogDensity", &RenderSettings::fogDensity)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("ambientLight", &RenderSettings::ambientLight);
}

Rendering::Rendering(World& world) : world(world) {
    std::string missing;
    pipeline = world.Assets().Load<RenderPipelineAsset>(PipelineAssetName, &missing);
    if (!pipeline) {
        // No asset at all is normal (the defaults apply); one that exists but cannot be used is a data fault.
        if (!missing.starts_with("no asset named"))
            Log::Warning("Render pipeline asset '" + std::string(PipelineAssetName) + "' not used (" +
                         missing + "); the defaults apply");
        defaultPipeline = std::make_unique<RenderPipelineAsset>();
        defaultPipeline->SetName(PipelineAssetName);
        RenderPipelineAsset::FillDefaults(*defaultPipeline);
        pipeline = defaultPipeline.get();
    }
    // Made after a scene load, the service still starts from that scene's settings.
    ReadSceneSettings();
}

void Rendering::SceneLoaded() {
    ReadSceneSettings();
}

void Rendering::ReadSceneSettings() {
    settings = RenderSettings{};
    const json::Json& sceneSettings = world.Scenes().ActiveSceneSettings();
    if (!sceneSettings.is_object()) return;
    const TypeInfo& type = TypeOf<RenderSettings>();
    // Key by key, so that one bad value keeps its default and the rest still apply.
    for (const FieldInfo& field : type.fields) {
        if (!sceneSettings.contains(field.name)) continue;
        ReadContext context;
        context.where = "scene '" + world.Scenes().GetActiveSceneName() + "', settings '" + field.name + "'";
        // Read into a copy, so that a read that fails halfway leaves settings untouched. With
        // {"fog": true, "fogDensity": "thick"}, fog comes on and fogDensity stays 0.01.
        RenderSettings read = settings;
        field.read(&read, sceneSettings[field.name], context);
        if (context.Failed())
            Log::Warning(context.where + ": " + context.errors.front() + "; the default is kept");
        else
            settings = read;
    }
}

void Rendering::SetRenderScale(float scale) {
    // NaN has to be caught before the clamp: comparisons with it are false, so std::clamp would
    // hand it back unchanged.
    if (std::isnan(scale)) {
        Log::Warning("Render scale NaN refused; it stays " + std::to_string(pipeline->renderScale));
        return;
    }
    const float clamped =
        std::clamp(scale, RenderPipelineAsset::MinRenderScale, RenderPipelineAsset::MaxRenderScale);
    if (clamped != scale)
        Log::Warning("Render scale " + std::to_string(scale) + " is out of range; " +
                     std::to_string(clamped) + " is used");
    pipeline->renderScale = clamped;
}

int Rendering::InternalWidth() const {
    // std::lround takes halves away from zero: a width of 1365 at scale 0.5 is 682.5 and gives
    // 683.
    return static_cast<int>(std::lround(world.App().screenWidth * pipeline->renderScale));
}

int Rendering::InternalHeight() const {
    return static_cast<int>(std::lround(world.App().screenHeight * pipeline->renderScale));
}

RendererFeature* Rendering::FindFeature(const std::string& nameOrKind) {
    for (RendererFeature& f : pipeline->features)
        if (f.Matches(nameOrKind)) return &f;
    return nullptr;
}

// Goes on past the first match, unlike FindFeature and IsFeatureActive, so a single kind name can
// switch several features at once.
bool Rendering::SetFeatureActive(const std::string& nameOrKind, bool active) {
    bool found = false;
    for (RendererFeature& f : pipeline->features)
        if (f.Matches(nameOrKind)) {
            f.active = active;
            found = true;
        }
    if (!found) Log::Warning("The render pipeline has no renderer feature '" + nameOrKind + "'");
    return found;
}

bool Rendering::IsFeatureActive(const std::string& nameOrKind) const {
    for (const RendererFeature& f : pipeline->features)
        if (f.Matches(nameOrKind)) return f.active;
    return false;
}

} // namespace engine
