// "worldsave.json": read by the night clock at its start and by the power pickups; whatever the file
// held, what the clock writes back reads as its record.
#include "FuzzSupport.h"

#include "engine/runtime/Runtime.h"
#include "game/clocks/WorldTimer.h"
#include "game/defences/PowerPickup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string_view text = fuzz::AsText(data, size);
    fuzz::CheckRecordRoundTrip<game::WorldTimer::SaveData>(text);

    game::WorldTimer::ResetSceneCarryOver();
    engine::Runtime world;
    fuzz::PutFile(world, game::WorldTimer::SaveFileName, text);
    engine::GameObject& player = world.CreateObject("Player");
    for (const char* name : {"EnemyA", "EnemyB"})
        world.CreateObject(name).SetTag("Enemy");
    engine::GameObject& clockObject = world.CreateObject("Clock");
    auto& clock = clockObject.AddComponent<game::WorldTimer>();
    clock.player = &player.GetTransform();
    world.StepFrames(2, 1.0f / 30); // the start applies the save
    clock.LoadGame();
    clock.SaveGame();
    fuzz::CheckStoredRecord<game::WorldTimer::SaveData>(world, game::WorldTimer::SaveFileName);
    return 0;
}
