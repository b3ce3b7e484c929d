#include "game/player/LockCursor.h"

#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

namespace {

TEST(LockCursor, ConfinesTheCursorAndShowsItAtStart) {
    engine::Runtime world;
    world.App().cursorVisible = false;
    world.CreateObject("Cursor").AddComponent<game::LockCursor>();
    world.Step(1.0f / 64);
    EXPECT_EQ(world.App().cursorLock, engine::CursorLockMode::Confined);
    EXPECT_TRUE(world.App().cursorVisible);
}

} // namespace
