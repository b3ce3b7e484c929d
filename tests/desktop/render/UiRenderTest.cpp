#include "RenderFixture.h"

#include "desktop/render/GlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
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
    // A dark plate, as the scenes' buttons are: the pointer must change it visibly both ways.
    LoadScene(ScreenCanvas(R"({"name": "Bar", "components": [
        {"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [0, 0], "sizeDelta": [100, 20]},
        {"component": "Image", "color": [1, 1, 1], "fillAmount": 0.5}]},
        {"name": "Button", "components": [
        {"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [0, 60], "sizeDelta": [40, 40]},
        {"component": "Image", "color": [0.3, 0.3, 0.32, 0.9]}, {"component": "Button"}]})"));
    auto image = Render();
    EXPECT_GT(PixelAt(image, 10, Height - 10).Luma(), 0.9f);
    EXPECT_LT(PixelAt(image, 70, Height - 10).Luma(), 0.05f);
    const float usable = MeanColor(image, 5, Height - 95, 35, Height - 65).Luma();
    EXPECT_GT(usable, 0.2f);

    // Over it, then pressed on it, then a control that cannot be used.
    engine::Input& input = world->GetSystem<engine::Input>();
    input.SetMousePresent(true);
    input.QueueMousePosition({20, 80});
    const float hovered = MeanColor(Render(), 5, Height - 95, 35, Height - 65).Luma();
    input.QueueMouseButton(engine::MouseButton::Left, true);
    const float pressed = MeanColor(Render(), 5, Height - 95, 35, Height - 65).Luma();
    input.QueueMouseButton(engine::MouseButton::Left, false);
    input.QueueMousePosition({150, 110});
    const float left = MeanColor(Render(), 5, Height - 95, 35, Height - 65).Luma();
    world->Find("Canvas/Button")->GetComponent<engine::Button>()->interactable = false;
    const float disabled = MeanColor(Render(), 5, Height - 95, 35, Height - 65).Luma();
    EXPECT_GT(hovered, usable * 1.15f);
    EXPECT_LT(pressed, usable * 0.85f);
    EXPECT_NEAR(left, usable, 0.01f);
    EXPECT_LT(disabled, usable * 0.6f);
}

TEST_F(RenderTest, ASliderShowsItsValueAsFillUpToAHandleAndATrackBeyond) {
    // 140 x 20 pixels at (10, 50) from the bottom-left, on a black screen.
    LoadScene(ScreenCanvas(R"({"name": "Slider", "components": [
        {"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [10, 50], "sizeDelta": [140, 20]},
        {"component": "Slider", "minValue": 0, "maxValue": 10, "value": 2.5}]})"));
    const int row = Height - 60; // the slider's middle row, from the top
    const auto hueAt = [&](const desktop::render::PixelImage& image, int x) {
        return PixelAt(image, x, row);
    };
    auto image = Render();
    // The handle (light, neutral) sits a quarter of the way along: the fill (warm) before it, the track
    // (grey) after it; above and below the track's thin band there is nothing but the handle.
    const int handle = 10 + static_cast<int>(0.25f * 140);
    EXPECT_GT(hueAt(image, handle).Luma(), 0.8f);
    EXPECT_GT(Saturation(hueAt(image, 20)), 0.5f);
    EXPECT_LT(Saturation(hueAt(image, 120)), 0.2f);
    EXPECT_GT(hueAt(image, 120).Luma(), 0.2f);
    EXPECT_LT(PixelAt(image, 120, Height - 54).Luma(), 0.05f);
    EXPECT_GT(PixelAt(image, handle, Height - 54).Luma(), 0.8f);

    // At three quarters the same column of the track is filled.
    world->Find("Canvas/Slider")->GetComponent<engine::Slider>()->SetValue(7.5f);
    image = Render();
    EXPECT_GT(Saturation(hueAt(image, 100)), 0.5f);
    EXPECT_LT(hueAt(image, handle).Luma(), 0.8f);
}

TEST_F(RenderTest, AToggleShowsABrightMarkWhileOnAndADimOneWhileOff) {
    LoadScene(ScreenCanvas(R"({"name": "Toggle", "components": [
        {"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [60, 40], "sizeDelta": [40, 40]},
        {"component": "Image", "color": [0.1, 0.1, 0.12, 0.45]}, {"component": "Toggle", "isOn": true}]})"));
    const auto centre = [&] { return MeanColor(Render(), 75, Height - 65, 85, Height - 55).Luma(); };
    const float on = centre();
    world->Find("Canvas/Toggle")->GetComponent<engine::Toggle>()->SetIsOn(false);
    const float off = centre();
    EXPECT_GT(on, 0.8f);
    EXPECT_LT(off, on * 0.4f);
    EXPECT_GT(off, 0.1f); // the empty box still shows
}

TEST_F(RenderTest, TextSitsInItsRectangleByItsAlignment) {
    // The middle of a short label's glyphs falls in the third of the rectangle its alignment names.
    struct Case {
        const char* alignment;
        int column, row; // 0 left / top, 1 middle, 2 right / bottom
    };
    for (const Case& c : {Case{"UpperLeft", 0, 0}, Case{"UpperCenter", 1, 0}, Case{"UpperRight", 2, 0},
                          Case{"MiddleLeft", 0, 1}, Case{"MiddleCenter", 1, 1}, Case{"MiddleRight", 2, 1},
                          Case{"LowerLeft", 0, 2}, Case{"LowerCenter", 1, 2}, Case{"LowerRight", 2, 2}}) {
        SCOPED_TRACE(c.alignment);
        // 150 x 90 pixels at (5, 15) from the bottom-left: rows 15 to 105 from the top.
        LoadScene(ScreenCanvas(std::string(R"({"name": "Label", "components": [
            {"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [5, 15], "sizeDelta": [150, 90]},
            {"component": "Text", "text": "Go", "fontSize": 16, "color": [1, 1, 1], "alignment": ")") +
                               c.alignment + R"("}]})"));
        const auto image = Render();
        double sx = 0, sy = 0, n = 0;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                if (PixelAt(image, x, y).Luma() > 0.5f) {
                    sx += x;
                    sy += y;
                    ++n;
                }
        ASSERT_GT(n, 10);
        EXPECT_EQ(static_cast<int>((sx / n - 5) / 50), c.column);
        EXPECT_EQ(static_cast<int>((sy / n - 15) / 30), c.row);
    }
}

TEST_F(RenderTest, EachLineOfACentredTextIsCentred) {
    LoadScene(ScreenCanvas(R"({"name": "Label", "components": [
        {"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [0, 20], "sizeDelta": [160, 80]},
        {"component": "Text", "text": "A much longer line\nII", "fontSize": 16, "color": [1, 1, 1],
         "alignment": "MiddleCenter"}]})"));
    const auto image = Render();
    // The short second line: the lower half of the rectangle's glyphs.
    int lo = Width, hi = -1;
    for (int y = Height - 60; y < Height - 20; ++y)
        for (int x = 0; x < Width; ++x)
            if (PixelAt(image, x, y).Luma() > 0.5f) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    ASSERT_GE(hi, lo);
    EXPECT_NEAR((lo + hi) / 2.0, Width / 2.0, 3);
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

TEST_F(RenderTest, AKeptTextDrawsFromItsCachedGlyphsUntilWhatShapesThemChanges) {
    using desktop::render::UiItem;
    desktop::render::Frame frame;
    frame.width = Width;
    frame.height = Height;
    UiItem label;
    label.part = UiItem::Part::Text;
    label.corners[0] = {40, 45, 0};
    label.corners[1] = {40, 75, 0};
    label.corners[2] = {120, 75, 0};
    label.corners[3] = {120, 45, 0};
    label.size = {80, 30};
    label.color = {1, 1, 1, 1};
    label.text = "Night 2, a line that wraps";
    label.fontSize = 14;
    label.key = 1;
    frame.screenUi.push_back(label);
    renderer->Draw(frame);
    ASSERT_EQ(renderer->Backend().GlyphCacheCounts().rasterised, 1u);

    struct Case {
        const char* change;
        void (*apply)(UiItem&);
        bool rasterised;
    };
    for (const Case& c : {
             Case{"nothing", [](UiItem&) {}, false},
             Case{"the colour",
                  [](UiItem& i) {
                      i.color = {1, 0, 0, 1};
                  },
                  false},
             Case{"where the block sits",
                  [](UiItem& i) { i.vertical = desktop::render::VerticalAlign::Bottom; }, false},
             Case{"the words", [](UiItem& i) { i.text = "Night 3, a line that wraps"; }, true},
             Case{"the size", [](UiItem& i) { i.fontSize = 18; }, true},
             Case{"the width it wraps in", [](UiItem& i) { i.size.x = 50; }, true},
             Case{"how the lines sit",
                  [](UiItem& i) { i.horizontal = desktop::render::HorizontalAlign::Right; }, true},
         }) {
        SCOPED_TRACE(c.change);
        const auto before = renderer->Backend().GlyphCacheCounts();
        c.apply(frame.screenUi[0]);
        renderer->Draw(frame);
        const auto after = renderer->Backend().GlyphCacheCounts();
        EXPECT_EQ(after.rasterised - before.rasterised, c.rasterised ? 1u : 0u);
        EXPECT_EQ(after.hits - before.hits, c.rasterised ? 0u : 1u);
    }
    EXPECT_EQ(renderer->Backend().GlyphTextureCount(), 1u);
}
