/*
 * Writes both cursor settings to the shared application object in Start; nothing here sets them
 * again later.
 */
#include "game/player/LockCursor.h"

#include "engine/platform/Application.h"

namespace game {

void LockCursor::Start() {
    engine::Application& app = GetWorld().App();
    app.cursorLock = engine::CursorLockMode::Confined;
    app.cursorVisible = true;
}

const bool registered = engine::RegisterComponent<LockCursor>("LockCursor");

} // namespace game
