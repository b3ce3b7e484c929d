// The mouse sensitivity the player reads from "settings.json" (HorrorPlayerController::SensData).
#include "FuzzSupport.h"

#include "engine/runtime/Runtime.h"
#include "game/menus/SettingsMenu.h"
#include "game/player/HorrorPlayerController.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string_view text = fuzz::AsText(data, size);
    fuzz::CheckRecordRoundTrip<game::HorrorPlayerController::SensData>(text);

    engine::Runtime world;
    fuzz::PutFile(world, game::SettingsMenu::FileName, text); // the file the player reads it from
    world.CreateObject("Player").AddComponent<game::HorrorPlayerController>();
    world.StepFrames(2, 1.0f / 30);
    return 0;
}
