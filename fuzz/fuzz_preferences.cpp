// The preference store's file: any file loads (a corrupt one is kept aside), and the file the store
// then writes reads back without a complaint it did not have before, and writes out the same again.
#include "FuzzSupport.h"

#include "engine/platform/DataFolder.h"
#include "engine/platform/PreferenceStore.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

int Complaints(const engine::LogCapture& log, engine::LogLevel level) {
    return log.CountLevel(level);
}

} // namespace

// Loads the input, saves it with a marker added, then loads and saves the store's own output. The
// input may be corrupt, but what the store writes may not be.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const fs::path root = fs::temp_directory_path() / ("afterhours-fuzz-prefs-" + std::to_string(::getpid()));
    fs::remove_all(root);
    engine::DataFolder folder(root);
    if (const engine::IoResult put = folder.Write("preferences.json", fuzz::AsText(data, size)); !put)
        fuzz::Fail("cannot write the input", put.error);

    // Kept outside the block because the second load is measured against it.
    int firstWarnings = 0;
    {
        engine::LogCapture log;
        engine::PreferenceStore store(folder);
        store.Load();
        // Counted before the getters and the save, so the baseline holds only what creating and
        // loading the store logged.
        firstWarnings = Complaints(log, engine::LogLevel::Warning);
        (void)store.GetInt("Save_Hour");
        (void)store.GetFloat("Save_Power");
        (void)store.GetString("MoneyData");
        store.SetInt("FuzzMarker", 1);
        if (const engine::IoResult saved = store.Save(); !saved) fuzz::Fail("cannot save", saved.error);
    }
    const std::optional<std::string> written = folder.Read("preferences.json");
    if (!written) fuzz::Fail("the saved store cannot be read");
    {
        engine::LogCapture log;
        engine::PreferenceStore store(folder);
        store.Load();
        // An error fails outright, while warnings are compared with the baseline: if the input
        // gave two, two are accepted here and a third fails.
        if (Complaints(log, engine::LogLevel::Error) > 0)
            fuzz::Fail("the store's own file is refused: " + log.Lines().front().text, *written);
        if (Complaints(log, engine::LogLevel::Warning) > firstWarnings)
            fuzz::Fail("the store's own file has new unreadable entries", *written);
        if (store.GetInt("FuzzMarker") != 1) fuzz::Fail("a saved value was lost", *written);
        // The marker ends at the value it was loaded with, so the second save has the same
        // contents to write and must give the same text.
        store.SetInt("FuzzMarker", 2);
        store.SetInt("FuzzMarker", 1);
        if (const engine::IoResult saved = store.Save(); !saved) fuzz::Fail("cannot save again", saved.error);
        if (folder.Read("preferences.json") != written)
            fuzz::Fail("a second save wrote other text", *written);
    }
    fs::remove_all(root);
    return 0;
}
