// The preference key "MoneyData" (MoneySaveData, read by MoneySaveSystem): any stored value starts a
// run, and what a collection writes back is read by the next run.
#include "FuzzSupport.h"

#include "engine/platform/PreferenceStore.h"
#include "engine/runtime/Runtime.h"
#include "game/progression/MoneySaveData.h"
#include "game/progression/MoneySaveSystem.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string_view text = fuzz::AsText(data, size);
    fuzz::CheckRecordRoundTrip<game::MoneySaveData>(text);

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("afterhours-fuzz-money-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    engine::WorldOptions options;
    options.dataFolder = folder;
    {
        engine::Runtime world(options);
        world.Prefs().SetString(game::MoneySaveSystem::PrefsKey, text);
        (void)game::MoneySaveSystem::IsCollected(world, "Money_1");
        world.StepFrames(1, 1.0f / 30);
        game::MoneySaveSystem::CollectMoney(world, "Money_2");
    }
    {
        engine::LogCapture log;
        engine::Runtime world(options);
        if (!game::MoneySaveSystem::IsCollected(world, "Money_2"))
            fuzz::Fail("a collection was not read back by the next run",
                       world.Prefs().GetString(game::MoneySaveSystem::PrefsKey));
        if (log.CountLevel(engine::LogLevel::Warning) + log.CountLevel(engine::LogLevel::Error) > 0)
            fuzz::Fail("the stored money record the game wrote logs a complaint", log.Lines().front().text);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
