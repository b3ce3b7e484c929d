// "permanentunlocks.json" (PermanentUnlocks::UnlockData): loads from any file and switches tagged
// objects on; after an unlock the file reads back as its record.
#include "FuzzSupport.h"

#include "engine/runtime/Runtime.h"
#include "game/progression/PermanentUnlocks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string_view text = fuzz::AsText(data, size);
    fuzz::CheckRecordRoundTrip<game::PermanentUnlocks::UnlockData>(text);

    engine::Runtime world;
    fuzz::PutFile(world, game::PermanentUnlocks::FileName, text);
    engine::GameObject& door = world.CreateObject("VaultDoor");
    door.SetTag("VaultDoor");
    door.SetActive(false);
    auto& unlocks = world.CreateObject("Unlocks").AddComponent<game::PermanentUnlocks>();
    unlocks.Unlock("UG");
    fuzz::CheckStoredRecord<game::PermanentUnlocks::UnlockData>(world, game::PermanentUnlocks::FileName);
    return 0;
}
