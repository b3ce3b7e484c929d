// The loading screen: shows its panel, waits a moment, then loads the named scene in the background with
// a progress bar, activating it once the load is ready.
#pragma once

#include "engine/core/World.h"
#include "engine/ui/Slider.h"

#include <string>

namespace game {

class FLS final : public engine::Behaviour {
public:
    // Ignored while a load is under way.
    void LoadScene(const std::string& sceneName);
    bool IsLoading() const { return isLoading; }

    static void Describe(engine::Fields<FLS>& f);

private:
    engine::Routine LoadRoutine(std::string sceneName);
    void GiveUp(const std::string& sceneName);

    // Delay
    float delayBeforeLoad = 2; // s, scaled, between showing the panel and starting the load
    // Optional UI
    engine::Ref<engine::GameObject> loadingUI;
    engine::Ref<engine::Slider> progressBar;

    bool isLoading = false;
};

} // namespace game
