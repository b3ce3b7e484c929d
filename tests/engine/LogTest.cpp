/*
 * Checks that LogCapture finds a message containing a non-ASCII dash unchanged and counts messages
 * by level.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

TEST(Log, CaptureSeesUtf8TextAsGiven) {
    engine::LogCapture log;
    engine::Log::Info("[Siren] Seen \u2014 camera locked.");
    engine::Log::Warning("w");
    EXPECT_EQ(log.Count("[Siren] Seen \u2014 camera locked."), 1);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
}
