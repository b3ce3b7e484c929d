/*
 * Halts the clocks, deletes the world save, empties the preference store and saves it, then
 * reloads the active scene. A failed step is logged and holds back the success message, but the
 * later steps and the reload still go ahead.
 */
#include "game/clocks/DeleteData.h"

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/SceneManager.h"
#include "game/clocks/GrellTimer.h"
#include "game/clocks/WorldTimer.h"

namespace game {

void DeleteData::Start() {
    engine::World& world = GetWorld();
    // The clocks would write the file and the keys again before the reload replaces them.
    for (WorldTimer* timer : world.FindObjectsOfType<WorldTimer>(true))
        timer->Halt();
    for (GrellTimer* timer : world.FindObjectsOfType<GrellTimer>(true))
        timer->Halt();

    bool wiped = true;
    // A missing save file is no failure: there is nothing to delete and wiped stays true.
    if (world.Data().Exists(WorldTimer::SaveFileName)) {
        if (engine::IoResult deleted = world.Data().Delete(WorldTimer::SaveFileName); !deleted) {
            engine::Log::Error("[DeleteData] Could not delete the world save: " + deleted.error);
            wiped = false;
        }
    }
    // DeleteAll does not flush the store, so the Save after it is what clears the keys on disk.
    world.Prefs().DeleteAll();
    if (engine::IoResult saved = world.Prefs().Save(); !saved) {
        engine::Log::Error("[DeleteData] Could not save the cleared preference store: " + saved.error);
        wiped = false;
    }
    if (wiped) engine::Log::Info("All data cleared");

    engine::SceneManager& scenes = world.Scenes();
    scenes.LoadScene(scenes.GetActiveSceneName());
}

void DeleteData::Describe(engine::Fields<DeleteData>&) {}

namespace {
const bool registered = engine::RegisterComponent<DeleteData>("DeleteData");
}

} // namespace game
