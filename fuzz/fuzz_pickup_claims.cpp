// The pickup claims in "worldsave.json" (PowerPickup::PickupSaveWrapper): a pickup reads whether it is
// claimed and adds its claim; the file it leaves reads back, and keeps the claim.
#include "FuzzSupport.h"

#include "engine/runtime/Runtime.h"
#include "game/clocks/WorldTimer.h"
#include "game/defences/PowerPickup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string_view text = fuzz::AsText(data, size);
    fuzz::CheckRecordRoundTrip<game::PowerPickup::PickupSaveWrapper>(text);

    engine::Runtime world;
    fuzz::PutFile(world, game::WorldTimer::SaveFileName, text);
    engine::GameObject& pickup = world.CreateObject("Battery");
    pickup.AddComponent<game::PowerPickup>().uniqueID = "Battery_1";
    world.StepFrames(1, 1.0f / 30); // the start reads the claim
    game::PowerPickup::WriteClaimed(world.Data(), "Battery_2");
    fuzz::CheckStoredRecord<game::PowerPickup::PickupSaveWrapper>(world, game::WorldTimer::SaveFileName);
    return 0;
}
