// "toggles.json" (ToggleData): loads from any file; after a change the file reads back as its record.
#include "FuzzSupport.h"

#include "engine/runtime/Runtime.h"
#include "game/progression/ToggleData.h"
#include "game/progression/TogglesManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string_view text = fuzz::AsText(data, size);
    fuzz::CheckRecordRoundTrip<game::ToggleData>(text);

    engine::Runtime world;
    fuzz::PutFile(world, game::TogglesManager::FileName, text);
    auto& toggles = world.CreateObject("Toggles").AddComponent<game::TogglesManager>();
    toggles.SetToggle("fuzz", !toggles.GetToggle("fuzz"));
    fuzz::CheckStoredRecord<game::ToggleData>(world, game::TogglesManager::FileName);
    return 0;
}
