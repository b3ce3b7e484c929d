// "playerupgrades.json" (PlayerUpgrades::UpgradeData): loads from any file; after a purchase the file
// reads back as its record.
#include "FuzzSupport.h"

#include "engine/runtime/Runtime.h"
#include "game/progression/PlayerUpgrades.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string_view text = fuzz::AsText(data, size);
    fuzz::CheckRecordRoundTrip<game::PlayerUpgrades::UpgradeData>(text);

    engine::Runtime world;
    fuzz::PutFile(world, game::PlayerUpgrades::FileName, text);
    auto& upgrades = world.CreateObject("Upgrades").AddComponent<game::PlayerUpgrades>();
    upgrades.AddUpgrade("speed_fuzz", 0.5f, 0.25f);
    fuzz::CheckStoredRecord<game::PlayerUpgrades::UpgradeData>(world, game::PlayerUpgrades::FileName);
    return 0;
}
