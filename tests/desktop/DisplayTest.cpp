#include "desktop/Display.h"

#include <gtest/gtest.h>

namespace {

TEST(Display, SdlsInvisibleDriversAreRefusedUnlessAskedFor) {
    struct Case {
        const char* driver;
        const char* requested;
        bool refused;
    };
    const Case cases[] = {
        {"offscreen", nullptr, true},      {"dummy", nullptr, true},
        {"offscreen", "x11", true},        {"dummy", "", true},
        {"offscreen", "offscreen", false}, {"offscreen", "x11,offscreen", false},
        {"dummy", "DUMMY", false},         {"x11", nullptr, false},
        {"wayland", "offscreen", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desktop::IsUnaskedInvisibleDriver(c.driver, c.requested), c.refused)
            << c.driver << " / " << (c.requested ? c.requested : "(unset)");
}

} // namespace
