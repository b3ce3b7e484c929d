// "money.json" (MoneyManager::MoneyData): the balance loads from any file, and after a change the file
// reads back as its record.
#include "FuzzSupport.h"

#include "engine/runtime/Runtime.h"
#include "game/progression/MoneyManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string_view text = fuzz::AsText(data, size);
    fuzz::CheckRecordRoundTrip<game::MoneyManager::MoneyData>(text);

    engine::Runtime world;
    fuzz::PutFile(world, game::MoneyManager::FileName, text);
    auto& money = world.CreateObject("Money").AddComponent<game::MoneyManager>();
    money.AddMoney(1);
    (void)money.TrySpendMoney(2);
    fuzz::CheckStoredRecord<game::MoneyManager::MoneyData>(world, game::MoneyManager::FileName);
    return 0;
}
