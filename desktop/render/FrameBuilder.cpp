#include "desktop/render/FrameBuilder.h"

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/Rendering.h"
#include "engine/render/Volume.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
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

engine::Camera* ViewCamera(const engine::World& world) {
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

Mesh MeshOf(engine::Renderer::Mesh mesh) {
    using Kind = engine::Renderer::Mesh;
    switch (mesh) {
    case Kind::Cube:
        return Mesh::Cube;
    case Kind::Sphere:
        return Mesh::Sphere;
    case Kind::Capsule:
        return Mesh::Capsule;
    case Kind::Cylinder:
        return Mesh::Cylinder;
    case Kind::Plane:
        return Mesh::Plane;
    case Kind::Quad:
        return Mesh::Quad;
    case Kind::None:
        break;
    }
    return Mesh::None;
}

LightKind KindOf(engine::Light::Type type) {
    switch (type) {
    case engine::Light::Type::Spot:
        return LightKind::Spot;
    case engine::Light::Type::Directional:
        return LightKind::Directional;
    case engine::Light::Type::Point:
        break;
    }
    return LightKind::Point;
}

// Columns of the text's alignment: left, centre, right; rows: upper, middle, lower.
void AlignOf(engine::Text::Alignment alignment, UiItem& item) {
    const int at = static_cast<int>(alignment);
    constexpr HorizontalAlign Columns[] = {HorizontalAlign::Left, HorizontalAlign::Center,
                                           HorizontalAlign::Right};
    constexpr VerticalAlign Rows[] = {VerticalAlign::Top, VerticalAlign::Middle, VerticalAlign::Bottom};
    item.horizontal = Columns[at % 3];
    item.vertical = Rows[std::clamp(at / 3, 0, 2)];
}

DrawItem ItemOf(const engine::Renderer& renderer, const Mat4& model) {
    DrawItem item;
    item.mesh = MeshOf(renderer.mesh);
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
    item.kind = KindOf(light.type);
    const engine::Transform& t = light.GetTransform();
    item.position = t.GetPosition();
    item.direction = t.Forward();
    const float i = std::max(0.0f, light.intensity);
    item.color = {light.color.r * i, light.color.g * i, light.color.b * i, 1};
    item.range = std::max(0.01f, light.range);
    item.cosHalfAngle = std::cos(glm::radians(std::clamp(light.spotAngle, 1.0f, 179.0f) * 0.5f));
    return item;
}

// The tint a control puts on its own graphic: hover brightens it, a press darkens it, a control that
// cannot be used fades.
Color ControlTint(const GameObject& object, const engine::UiSystem* ui) {
    const auto* control = object.GetComponent<engine::Selectable>();
    if (!control) return {1, 1, 1, 1};
    return control->TintFor(ui ? ui->PointerStateOf(object) : engine::PointerOver::None);
}

// A label on a control that cannot be used fades with the control's plate.
float LabelFade(const GameObject& label) {
    const engine::Transform* parent = label.GetTransform().GetParent();
    const GameObject* above = parent ? &parent->GetGameObject() : nullptr;
    for (const GameObject* o : {&label, above})
        if (const auto* control = o ? o->GetComponent<engine::Selectable>() : nullptr)
            return control->IsInteractable() ? 1.0f : control->disabledColor.a;
    return 1;
}

Color Times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The pieces the renderer draws for a slider's and a toggle's state, over the control's own plate.
constexpr Color SliderTrackColor{0.32f, 0.32f, 0.36f, 1};
constexpr Color SliderFillColor{0.85f, 0.6f, 0.22f, 1};
constexpr Color SliderHandleColor{0.92f, 0.92f, 0.92f, 1};
constexpr Color ToggleOnColor{0.92f, 0.92f, 0.92f, 1};
constexpr Color ToggleOffColor{0.26f, 0.26f, 0.29f, 1};
constexpr float SliderTrackHeight = 0.3f; // of the slider's height
constexpr float HandleWidth = 0.5f;       // of the slider's height
constexpr float ToggleMarkInset = 0.25f;  // of the toggle's size, on each side

// The part of `whole` between the fractions (u0, v0) and (u1, v1) of its width and height.
UiItem SubItem(const UiItem& whole, UiItem::Part part, Color color, float u0, float v0, float u1, float v1) {
    UiItem item;
    item.part = part;
    item.color = color;
    const Vec3 origin = whole.corners[0], across = whole.corners[3] - whole.corners[0],
               up = whole.corners[1] - whole.corners[0];
    const auto at = [&](float u, float v) { return origin + across * u + up * v; };
    item.corners[0] = at(u0, v0);
    item.corners[1] = at(u0, v1);
    item.corners[2] = at(u1, v1);
    item.corners[3] = at(u1, v0);
    item.size = whole.size * Vec2(u1 - u0, v1 - v0);
    return item;
}

// A slider left to right: a thin track across its width, the fill up to the value, and a handle centred
// on the value while it can be dragged (the value follows the pointer across the same width, so the
// handle sits under the pointer; at the ends it overhangs by half its width). `whole` is the slider's
// rectangle.
void SliderParts(const engine::Slider& slider, const UiItem& whole, Color tint, std::vector<UiItem>& out) {
    if (whole.size.x <= 0 || whole.size.y <= 0) return;
    const float handle = std::min(0.5f, HandleWidth * whole.size.y / whole.size.x); // of the width
    const float at = std::clamp(slider.GetNormalizedValue(), 0.0f, 1.0f);
    const float v0 = 0.5f - SliderTrackHeight * 0.5f, v1 = 0.5f + SliderTrackHeight * 0.5f;
    out.push_back(SubItem(whole, UiItem::Part::SliderTrack, Times(SliderTrackColor, tint), 0, v0, 1, v1));
    if (at > 0)
        out.push_back(SubItem(whole, UiItem::Part::SliderFill, Times(SliderFillColor, tint), 0, v0, at, v1));
    if (slider.IsInteractable())
        out.push_back(SubItem(whole, UiItem::Part::SliderHandle, Times(SliderHandleColor, tint),
                              at - handle * 0.5f, 0.1f, at + handle * 0.5f, 0.9f));
}

// A toggle's box holds a bright mark while it is on and a dim, empty-looking one while it is off.
void ToggleParts(const engine::Toggle& toggle, const UiItem& whole, Color tint, std::vector<UiItem>& out) {
    constexpr float a = ToggleMarkInset, b = 1 - ToggleMarkInset;
    const Color color = toggle.isOn ? ToggleOnColor : ToggleOffColor;
    out.push_back(SubItem(whole, UiItem::Part::ToggleMark, Times(color, tint), a, a, b, b));
}

struct UiWalk {
    const engine::UiSystem* ui;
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

    // A slider's or toggle's state, drawn over its own graphic and under its children.
    void ControlParts(const GameObject& object, const engine::RectTransform& rect) {
        const auto* slider = object.GetComponent<engine::Slider>();
        const auto* toggle = object.GetComponent<engine::Toggle>();
        if (!(slider && slider->IsEnabled()) && !(toggle && toggle->IsEnabled())) return;
        UiItem whole;
        Corners(rect, whole);
        const Color tint = ControlTint(object, ui);
        // A slider the player cannot drag is a gauge (a loading bar): drawn in full, without a handle.
        if (slider && slider->IsEnabled())
            SliderParts(*slider, whole, slider->IsInteractable() ? tint : Color{1, 1, 1, 1}, out);
        if (toggle && toggle->IsEnabled()) ToggleParts(*toggle, whole, tint, out);
    }

    void Walk(const GameObject& object) {
        if (!object.IsActiveInHierarchy()) return;
        // A switched-off nested canvas hides its tree, as it does from the UI's rays.
        if (const auto* nested = object.GetComponentOfExactType<Canvas>(); nested && !nested->IsEnabled())
            return;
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
                    item.color.a *= LabelFade(object);
                    item.text = text->text;
                    item.fontSize =
                        std::max(1.0f, text->fontSize * (worldSpace ? 1.0f : canvasScale * scale.y));
                    AlignOf(text->alignment, item);
                    item.part = UiItem::Part::Text;
                    item.key = reinterpret_cast<std::uintptr_t>(text);
                    Corners(*rect, item);
                    out.push_back(std::move(item));
                }
            }
            ControlParts(object, *rect);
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

    // What a light sends back off the room brightens the ambient light and the fog alike.
    void AddBounce(const engine::Light& light) {
        const float share = std::max(0.0f, light.bounce) * std::max(0.0f, light.intensity);
        if (share <= 0) return;
        for (Color* c : {&frame.ambient, &frame.fog.color}) {
            c->r += light.color.r * share;
            c->g += light.color.g * share;
            c->b += light.color.b * share;
        }
    }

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
                AddBounce(*light);
            } else if (const auto* canvas = dynamic_cast<const Canvas*>(component.get())) {
                if (canvas->IsRootCanvas()) canvases.push_back(canvas);
            }
        }
        for (const engine::Transform* child : t.Children())
            Walk(child->GetGameObject(), model);
    }
};

// The application's screen size, in which the UI is laid out. Read through a component, as the engine's
// own components read it: the world hands its application only to callers that may change it.
Vec2 ScreenSize(const Canvas& canvas) {
    const engine::Application& app = canvas.GetWorld().App();
    return {static_cast<float>(std::max(1, app.screenWidth)),
            static_cast<float>(std::max(1, app.screenHeight))};
}

// The scene's render settings and the pipeline's scale and features; the defaults when the world has
// no rendering service (the frame never makes one).
void ReadRendering(engine::Rendering* rendering, Frame& frame) {
    const engine::RenderSettings settings = rendering ? rendering->Settings() : engine::RenderSettings{};
    frame.renderScale =
        rendering ? std::clamp(rendering->GetRenderScale(), engine::RenderPipelineAsset::MinRenderScale,
                               engine::RenderPipelineAsset::MaxRenderScale)
                  : 1.0f;
    frame.ambientOcclusion = frame.fullScreenPass = false;
    if (rendering) {
        for (const engine::RendererFeature& feature : rendering->GetPipeline().features) {
            if (!feature.active) continue;
            if (feature.kind == "ScreenSpaceAmbientOcclusion") frame.ambientOcclusion = true;
            if (feature.kind == "FullScreenPassRendererFeature") frame.fullScreenPass = true;
        }
    }
    frame.ambient = settings.ambientLight;
    frame.fog = {settings.fog, std::max(0.0f, settings.fogDensity), settings.fogColor};
}

} // namespace

int Frame::SceneWidth() const {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * renderScale)));
}
int Frame::SceneHeight() const {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * renderScale)));
}

PostValues BlendVolumes(const engine::World& world) {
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

Frame BuildFrame(const engine::World& world, int width, int height) {
    Frame frame;
    BuildFrame(world, width, height, frame);
    return frame;
}

void BuildFrame(const engine::World& world, int width, int height, Frame& frame) {
    frame.width = std::max(1, width);
    frame.height = std::max(1, height);
    frame.items.clear();
    frame.lights.clear();
    frame.worldUi.clear();
    frame.screenUi.clear();
    frame.time = static_cast<float>(world.Time().realtimeSinceStartup);

    ReadRendering(world.FindSystem<engine::Rendering>(), frame);
    frame.post = BlendVolumes(world);
    frame.camera = CameraView{};
    if (engine::Camera* camera = ViewCamera(world)) frame.camera = ViewOf(*camera);

    std::vector<const Canvas*> canvases;
    WorldWalk walk{frame, canvases};
    for (GameObject* root : world.RootObjects())
        walk.Walk(*root, Mat4(1));
    frame.clearColor = frame.fog.on ? frame.fog.color : Color{0, 0, 0, 1};

    // Screen canvases draw in their order, a higher one on top; world canvases with the scene.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    const engine::UiSystem* ui = world.FindSystem<engine::UiSystem>();
    for (const Canvas* canvas : canvases) {
        const bool inWorld = canvas->renderMode == engine::RenderMode::WorldSpace;
        if (inWorld && (!frame.camera.present || SeenFromBehind(*canvas, frame.camera.position))) continue;
        const Vec2 screen = ScreenSize(*canvas);
        const Vec2 scale{static_cast<float>(frame.width) / screen.x,
                         static_cast<float>(frame.height) / screen.y};
        UiWalk uiWalk{ui, inWorld, scale, canvas->GetScaleFactor(), inWorld ? frame.worldUi : frame.screenUi};
        uiWalk.Walk(canvas->GetGameObject());
    }
}

} // namespace desktop::render
