#include "RenderFixture.h"

#include "desktop/render/GlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

using namespace rendertest;

namespace {

int BrightPixels(const desktop::render::PixelImage& image, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x)
            if (PixelAt(image, x, y).Luma() > 0.2f) ++n;
    return n;
}

std::string ScreenCanvas(const std::string& children) {
    return R"([{"name": "EventSystem", "components": [{"component": "EventSystem"}]}, {"name": "Canvas", "components": [{"component": "RectTransform"}, {"component": "Canvas"}],
               "children": [)" +
           children + "]}]";
}

} // namespace

TEST_F(RenderTest, ATextShowsGlyphPixelsInsideItsRectangleAndNoneOutside) {
    // 80 x 30 pixels at (40, 45) from the bottom-left: rows 45 to 75 from the top.
    LoadScene(ScreenCanvas(R"({"name": "Label", "components": [
        {"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [40, 45], "sizeDelta": [80, 30]},
        {"component": "Text", "text": "Night 2 — 12:00 AM, a long line that wraps and runs past the box",
         "fontSize": 14, "color": [1, 1, 1], "alignment": "MiddleCenter"}]})"));
    const auto image = Render();
    const int top = Height - 75, bottom = Height - 45;
    EXPECT_GT(BrightPixels(image, 40, top, 120, bottom), 60);
    EXPECT_EQ(BrightPixels(image, 0, 0, Width, top), 0);
    EXPECT_EQ(BrightPixels(image, 0, bottom, Width, Height), 0);
    EXPECT_EQ(BrightPixels(image, 0, top, 40, bottom), 0);
    EXPECT_EQ(BrightPixels(image, 120, top, Width, bottom), 0);
    EXPECT_EQ(renderer->Backend().GlyphTextureCount(), 1u);

    // A text that goes keeps no glyphs.
    world->Find("Canvas/Label")->SetActive(false);
    Draw();
    EXPECT_EQ(renderer->Backend().GlyphTextureCount(), 0u);
}

TEST_F(RenderTest, ImagesFillFromTheLeftAndControlsTakeTheirHoverPressedAndDisabledTints) {
    LoadScene(ScreenCanvas(R"({"name": "Bar", "components": [
        {"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [0, 0], "sizeDelta": [100, 20]},
        {"component": "Image", "color": [1, 1, 1], "fillAmount": 0.5}]},
        {"name": "Button", "components": [
        {"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [0, 60], "sizeDelta": [40, 40]},
        {"component": "Image", "color": [1, 1, 1]}, {"component": "Button"}]})"));
    auto image = Render();
    EXPECT_GT(PixelAt(image, 10, Height - 10).Luma(), 0.9f);
    EXPECT_LT(PixelAt(image, 70, Height - 10).Luma(), 0.05f);
    const float usable = PixelAt(image, 20, Height - 80).Luma();
    EXPECT_GT(usable, 0.9f);

    // Over it, then pressed on it, then a control that cannot be used.
    engine::Input& input = world->GetSystem<engine::Input>();
    input.SetMousePresent(true);
    input.QueueMousePosition({20, 80});
    const float hovered = PixelAt(Render(), 20, Height - 80).Luma();
    input.QueueMouseButton(engine::MouseButton::Left, true);
    const float pressed = PixelAt(Render(), 20, Height - 80).Luma();
    input.QueueMouseButton(engine::MouseButton::Left, false);
    input.QueueMousePosition({150, 110});
    world->Find("Canvas/Button")->GetComponent<engine::Button>()->interactable = false;
    const float disabled = PixelAt(Render(), 20, Height - 80).Luma();
    EXPECT_LT(hovered, usable);
    EXPECT_LT(pressed, hovered * 0.9f);
    EXPECT_LT(disabled, usable * 0.6f);
}

TEST_F(RenderTest, AWorldSpaceButtonIsDrawnWhereTheCrosshairRayHitsIt) {
    // The camera looks through its centre (the crosshair) at a button that sits off the canvas's middle.
    LoadScene(
        R"([{"name": "Camera", "tag": "MainCamera", "position": [0.3, 0.2, -3], "components": [{"component": "Camera"}]},
        {"name": "Panel", "scale": [0.01, 0.01, 0.01], "components": [{"component": "RectTransform", "sizeDelta": [200, 200]},
            {"component": "Canvas", "renderMode": "WorldSpace"}],
         "children": [{"name": "Close", "components": [
            {"component": "RectTransform", "anchoredPosition": [30, 20], "sizeDelta": [20, 20]},
            {"component": "Image", "color": [1, 0, 0]}, {"component": "Button"}]}]}])");
    const auto image = Render();
    engine::UiSystem& ui = world->GetSystem<engine::UiSystem>();
    const engine::Camera* camera = world->Find("Camera")->GetComponent<engine::Camera>();
    const engine::Ray centre = camera->ScreenPointToRay({Width / 2.0f, Height / 2.0f});
    const engine::PointerRay ray{centre.origin, centre.direction};
    const auto hits = ui.RaycastAll({Width / 2.0f, Height / 2.0f}, &ray);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject->GetName(), "Close");

    const Rgb atCrosshair = MeanColor(image, Width / 2 - 2, Height / 2 - 2, Width / 2 + 2, Height / 2 + 2);
    EXPECT_GT(atCrosshair.r, 0.8f);
    EXPECT_LT(atCrosshair.g, 0.1f);
    // The canvas's middle, where the button is not, shows nothing.
    const engine::Vec3 middle = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_LT(PixelAt(image, static_cast<int>(middle.x), Height - 1 - static_cast<int>(middle.y)).r, 0.1f);
}
