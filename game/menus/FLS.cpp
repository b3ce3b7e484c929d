/*
 * Runs a scene change as a coroutine guarded by one flag, isLoading. LoadScene starts LoadRoutine
 * only while the flag is clear, and both failure paths end in GiveUp, which hides the panel and
 * clears the flag so that another attempt can be made.
 */
#include "game/menus/FLS.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

namespace game {

void FLS::LoadScene(const std::string& sceneName) {
    if (!isLoading) StartRoutine(LoadRoutine(sceneName));
}

// The name is taken by value: the coroutine still needs it after its waits, when the caller's
// string may be gone.
engine::Routine FLS::LoadRoutine(std::string sceneName) {
    isLoading = true;
    if (loadingUI) loadingUI->SetActive(true);
    co_await engine::Wait(delayBeforeLoad);

    const std::shared_ptr<engine::AsyncLoad> load = GetWorld().Scenes().LoadSceneAsync(sceneName);
    if (!load) {
        GiveUp(sceneName);
        co_return;
    }
    load->allowSceneActivation = false;
    // Held, the progress stops at exactly 0.9.
    while (load->progress < 0.9f) {
        if (progressBar) progressBar->SetValue(load->progress);
        co_await engine::NextFrame();
    }
    // The loop leaves at 0.9, so the bar is filled by hand before activation is allowed.
    if (progressBar) progressBar->SetValue(1);
    load->allowSceneActivation = true;
    while (!load->isDone)
        co_await engine::NextFrame();
    // Reached only when this screen outlives the change, or the new scene could not be built.
    if (load->failed) {
        GiveUp(sceneName);
        co_return;
    }
    isLoading = false;
}

void FLS::GiveUp(const std::string& sceneName) {
    engine::Log::Error("[FLS] Scene '" + sceneName + "' could not be loaded.");
    if (loadingUI) loadingUI->SetActive(false);
    isLoading = false;
}

void FLS::Describe(engine::Fields<FLS>& f) {
    f.Field("delayBeforeLoad", &FLS::delayBeforeLoad)
        .Field("loadingUI", &FLS::loadingUI)
        .Field("progressBar", &FLS::progressBar)
        .Operation("LoadScene", &FLS::LoadScene);
}

namespace {
const bool registered = engine::RegisterComponent<FLS>("FLS");
}

} // namespace game
