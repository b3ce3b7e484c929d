#include "desktop/render/FrameBuilder.h"

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Rendering.h"
#include "engine/render/Volume.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace desktop::render {
namespace {

using engine::Canvas;
using engine::GameObject;

// The float parameter that makes a surface glow with its own colour (the jumpscare's fade).
constexpr const char* IntensityParameter = "_Intensity";

Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

template <class V>
void Blend(V& current, const engine::VolumeParameter<V>& parameter, float weight) {
    if (!parameter.overrideState) return;
    if constexpr (std::is_same_v<V, Color>)
        current = Lerp(current, parameter.value, weight);
    else
        current += (parameter.value - current) * weight;
}

engine::Camera* ViewCamera(engine::World& world) {
    if (engine::Camera* main = engine::Camera::Main(world)) return main;
    for (engine::Camera* camera : world.FindObjectsOfType<engine::Camera>())
        if (camera->IsEnabled()) return camera;
    return nullptr;
}

CameraView ViewOf(const engine::Camera& camera) {
    CameraView view;
    view.present = true;
    const engine::Transform& t = camera.GetTransform();
    view.position = t.GetPosition();
    const Mat4 pose = glm::translate(Mat4(1), view.position) * glm::mat4_cast(t.GetRotation());
    // The engine looks along +z; GL's eye space along -z.
    view.view = glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(pose);
    view.fieldOfView = camera.fieldOfView > 0 && camera.fieldOfView < 180 ? camera.fieldOfView : 60;
    view.nearClip = camera.nearClipPlane > 0 ? camera.nearClipPlane : 0.01f;
    view.farClip = camera.farClipPlane > view.nearClip ? camera.farClipPlane : view.nearClip + 1000;
    return view;
}

DrawItem ItemOf(const engine::Renderer& renderer, const Mat4& model) {
    DrawItem item;
    item.mesh = renderer.mesh;
    item.model = model;
    if (const engine::Material* material = renderer.GetDrawnMaterial()) {
        item.color = material->color;
        item.emission = material->emission;
        if (auto glow = material->floats.find(IntensityParameter); glow != material->floats.end()) {
            const float g = std::max(0.0f, glow->second);
            item.emission.r += material->color.r * g;
            item.emission.g += material->color.g * g;
            item.emission.b += material->color.b * g;
        }
    } else {
        item.color = {0.7f, 0.7f, 0.7f, 1};
    }
    return item;
}

LightItem LightOf(const engine::Light& light) {
    LightItem item;
    item.type = light.type;
    const engine::Transform& t = light.GetTransform();
    item.position = t.GetPosition();
    item.direction = t.Forward();
    const float i = std::max(0.0f, light.intensity);
    item.color = {light.color.r * i, light.color.g * i, light.color.b * i, 1};
    item.range = std::max(0.01f, light.range);
    item.cosHalfAngle = std::cos(glm::radians(std::clamp(light.spotAngle, 1.0f, 179.0f) * 0.5f));
    return item;
}

// The tint a control puts on its own graphic: hover and press darken it, a control that cannot be used
// fades.
Color ControlTint(const GameObject& object, const engine::UiSystem* ui) {
    const auto* control = object.GetComponent<engine::Selectable>();
    if (!control) return {1, 1, 1, 1};
    return control->TintFor(ui ? ui->PointerStateOf(object) : engine::PointerOver::None);
}

Color Times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

struct UiWalk {
    engine::World& world;
    engine::UiSystem* ui;
    bool worldSpace;
    Vec2 scale;        // screen pixels to output pixels
    float canvasScale; // canvas units (font sizes) to screen pixels
    std::vector<UiItem>& out;

    void Corners(const engine::RectTransform& rect, UiItem& item) const {
        Vec3(&corners)[4] = item.corners;
        const float fill = item.fill;
        item.size = rect.GetWorldRect().Size() * Vec2(fill, 1);
        if (worldSpace) {
            const auto c = rect.GetWorldCorners();
            for (int i = 0; i < 4; ++i)
                corners[i] = c[static_cast<std::size_t>(i)];
            if (fill < 1) {
                corners[2] = corners[1] + (corners[2] - corners[1]) * fill;
                corners[3] = corners[0] + (corners[3] - corners[0]) * fill;
            }
            return;
        }
        engine::RectTransform::Rect r = rect.GetWorldRect();
        r.max.x = r.min.x + (r.max.x - r.min.x) * fill;
        const Vec2 lo = r.min * scale, hi = r.max * scale;
        item.size = hi - lo;
        corners[0] = {lo.x, lo.y, 0};
        corners[1] = {lo.x, hi.y, 0};
        corners[2] = {hi.x, hi.y, 0};
        corners[3] = {hi.x, lo.y, 0};
    }

    void Walk(const GameObject& object) {
        if (!object.IsActiveInHierarchy()) return;
        const auto* rect = object.GetComponent<engine::RectTransform>();
        if (rect) {
            for (const auto& component : object.Components()) {
                if (!component->IsEnabled()) continue;
                if (const auto* image = dynamic_cast<const engine::Image*>(component.get())) {
                    UiItem item;
                    item.color = Times(image->color, ControlTint(object, ui));
                    item.fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
                    Corners(*rect, item);
                    if (item.color.a > 0 && item.fill > 0) out.push_back(std::move(item));
                } else if (const auto* text = dynamic_cast<const engine::Text*>(component.get())) {
                    if (text->text.empty() || text->color.a <= 0) continue;
                    UiItem item;
                    item.color = text->color;
                    item.text = text->text;
                    item.fontSize =
                        std::max(1.0f, text->fontSize * (worldSpace ? 1.0f : canvasScale * scale.y));
                    item.alignment = static_cast<int>(text->alignment);
                    item.key = reinterpret_cast<std::uintptr_t>(text);
                    Corners(*rect, item);
                    out.push_back(std::move(item));
                }
            }
        }
        for (const engine::Transform* child : object.GetTransform().Children())
            Walk(child->GetGameObject());
    }
};

// A world canvas shows its face to a camera looking along its forward; from behind it would read
// mirrored, and the UI's rays miss it there too.
bool SeenFromBehind(const Canvas& canvas, Vec3 eye) {
    const engine::Transform& t = canvas.GetTransform();
    return glm::dot(t.GetPosition() - eye, t.Forward()) <= 0;
}

struct WorldWalk {
    Frame& frame;
    std::vector<const Canvas*>& canvases;

    void Walk(const GameObject& object, const Mat4& parent) {
        if (!object.IsActiveInHierarchy()) return;
        const engine::Transform& t = object.GetTransform();
        const Mat4 model = parent * glm::translate(Mat4(1), t.GetLocalPosition()) *
                           glm::mat4_cast(t.GetLocalRotation()) * glm::scale(Mat4(1), t.GetLocalScale());
        for (const auto& component : object.Components()) {
            if (!component->IsEnabled()) continue;
            if (const auto* renderer = dynamic_cast<const engine::Renderer*>(component.get())) {
                if (renderer->mesh != engine::Renderer::Mesh::None)
                    frame.items.push_back(ItemOf(*renderer, model));
            } else if (const auto* light = dynamic_cast<const engine::Light*>(component.get())) {
                frame.lights.push_back(LightOf(*light));
            } else if (const auto* canvas = dynamic_cast<const Canvas*>(component.get())) {
                if (canvas->IsRootCanvas()) canvases.push_back(canvas);
            }
        }
        for (const engine::Transform* child : t.Children())
            Walk(child->GetGameObject(), model);
    }
};

} // namespace

int Frame::SceneWidth() const {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * renderScale)));
}
int Frame::SceneHeight() const {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * renderScale)));
}

PostValues BlendVolumes(engine::World& world) {
    PostValues post;
    std::vector<engine::Volume*> volumes = engine::Volume::AllActive(world);
    std::stable_sort(volumes.begin(), volumes.end(), [](const engine::Volume* a, const engine::Volume* b) {
        return a->priority < b->priority;
    });
    for (const engine::Volume* volume : volumes) {
        const engine::VolumeProfile* profile = volume->GetDrawnProfile();
        if (!profile) continue;
        const float w = std::clamp(volume->weight, 0.0f, 1.0f);
        if (const auto* c = profile->TryGet<engine::ColorAdjustments>(); c && c->active) {
            Blend(post.exposure, c->postExposure, w);
            Blend(post.contrast, c->contrast, w);
            Blend(post.colorFilter, c->colorFilter, w);
            Blend(post.hueShift, c->hueShift, w);
            Blend(post.saturation, c->saturation, w);
        }
        if (const auto* s = profile->TryGet<engine::SplitToning>(); s && s->active && w > 0) {
            post.splitToning = post.splitToning || s->shadows.overrideState || s->highlights.overrideState ||
                               s->balance.overrideState;
            Blend(post.shadows, s->shadows, w);
            Blend(post.highlights, s->highlights, w);
            Blend(post.balance, s->balance, w);
        }
    }
    return post;
}

Frame BuildFrame(engine::World& world, int width, int height) {
    Frame frame;
    BuildFrame(world, width, height, frame);
    return frame;
}

void BuildFrame(engine::World& world, int width, int height, Frame& frame) {
    frame.width = std::max(1, width);
    frame.height = std::max(1, height);
    frame.items.clear();
    frame.lights.clear();
    frame.worldUi.clear();
    frame.screenUi.clear();
    frame.time = static_cast<float>(world.Time().realtimeSinceStartup);

    engine::Rendering& rendering = world.GetSystem<engine::Rendering>();
    const engine::RenderSettings& settings = rendering.Settings();
    frame.renderScale = std::clamp(rendering.GetRenderScale(), engine::RenderPipelineAsset::MinRenderScale,
                                   engine::RenderPipelineAsset::MaxRenderScale);
    frame.ambientOcclusion = frame.fullScreenPass = false;
    for (const engine::RendererFeature& feature : rendering.GetPipeline().features) {
        if (!feature.active) continue;
        if (feature.kind == "ScreenSpaceAmbientOcclusion") frame.ambientOcclusion = true;
        if (feature.kind == "FullScreenPassRendererFeature") frame.fullScreenPass = true;
    }
    frame.ambient = settings.ambientLight;
    frame.fog = {settings.fog, std::max(0.0f, settings.fogDensity), settings.fogColor};
    frame.clearColor = settings.fog ? settings.fogColor : Color{0, 0, 0, 1};
    frame.post = BlendVolumes(world);
    frame.camera = CameraView{};
    if (engine::Camera* camera = ViewCamera(world)) frame.camera = ViewOf(*camera);

    std::vector<const Canvas*> canvases;
    WorldWalk walk{frame, canvases};
    for (GameObject* root : world.RootObjects())
        walk.Walk(*root, Mat4(1));

    // Screen canvases draw in their order, a higher one on top; world canvases with the scene.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    const engine::Application& app = world.App();
    const Vec2 scale{static_cast<float>(frame.width) / static_cast<float>(std::max(1, app.screenWidth)),
                     static_cast<float>(frame.height) / static_cast<float>(std::max(1, app.screenHeight))};
    engine::UiSystem* ui = world.FindSystem<engine::UiSystem>();
    for (const Canvas* canvas : canvases) {
        const bool inWorld = canvas->renderMode == engine::RenderMode::WorldSpace;
        if (inWorld && (!frame.camera.present || SeenFromBehind(*canvas, frame.camera.position))) continue;
        UiWalk uiWalk{
            world, ui, inWorld, scale, canvas->GetScaleFactor(), inWorld ? frame.worldUi : frame.screenUi};
        uiWalk.Walk(canvas->GetGameObject());
    }
}

} // namespace desktop::render
