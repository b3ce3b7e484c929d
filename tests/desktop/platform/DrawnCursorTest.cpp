#include "desktop/platform/DrawnCursor.h"

#include <gtest/gtest.h>

namespace {

using desktop::render::Frame;

// The arrow hangs from its tip, down and to the right, on top of what the frame already draws, and is
// bigger on a dense screen.
TEST(DrawnCursor, AnArrowHangsFromTheTipOverTheFrameScaledByTheDensity) {
    for (const float density : {1.0f, 2.0f}) {
        Frame frame;
        frame.screenUi.resize(3); // what the frame draws already stays below
        desktop::AddDrawnCursor(frame, {100, 50}, density);
        ASSERT_GT(frame.screenUi.size(), 3u);
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        bool light = false, dark = false;
        for (std::size_t i = 3; i < frame.screenUi.size(); ++i) {
            const auto& item = frame.screenUi[i];
            left = std::min(left, item.corners[0].x);
            bottom = std::min(bottom, item.corners[0].y);
            right = std::max(right, item.corners[2].x);
            top = std::max(top, item.corners[2].y);
            (item.color.r > 0.5f ? light : dark) = true;
            EXPECT_EQ(item.color.a, 1);
        }
        EXPECT_TRUE(light && dark) << "a light body in a dark outline";
        EXPECT_EQ(left, 100);
        EXPECT_EQ(top, 50);
        EXPECT_NEAR(50 - bottom, 16 * density, 1e-3f);
        EXPECT_GT(right - left, 8 * density);
        EXPECT_LT(right - left, 16 * density);
    }
}

} // namespace
