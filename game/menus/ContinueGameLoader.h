// The chapter continue button: follows the older clock's saved hour to the office or the basement, and
// names the chapter on its label as it starts.
#pragma once

#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Text.h"

namespace game {

class ContinueGameLoader final : public engine::Behaviour {
public:
    // UI
    engine::Ref<engine::Text> buttonText; // required

    void ContinueGame();

    // Chapter 2 from a saved 8:00 AM up to 11:59 PM; chapter 1 before that or with no saved hour.
    // A "Save_AM" other than 1 (or none) counts as PM.
    static int Chapter(const engine::PreferenceStore& prefs);
    static const char* ChapterLabel(int chapter);
    static const char* ChapterScene(int chapter);

    static void Describe(engine::Fields<ContinueGameLoader>& f);

protected:
    void Start() override;

private:
    void UpdateButtonText();

    static constexpr const char* HOUR_KEY = "Save_Hour";
    static constexpr const char* AM_KEY = "Save_AM";
};

} // namespace game
