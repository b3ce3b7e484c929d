/*
 * Turns the saved clock into a chapter number, then that number into a label for the button and a
 * scene for the click. Both uses go through Chapter, so label and destination agree as long as the
 * saved keys do not change in between.
 */
#include "game/menus/ContinueGameLoader.h"

#include "engine/scene/SceneManager.h"
#include "game/shared/ClockTime.h"
#include "game/shared/GameNames.h"

namespace game {

int ContinueGameLoader::Chapter(const engine::PreferenceStore& prefs) {
    if (!prefs.HasKey(HOUR_KEY)) return 1;
    const bool isAM = prefs.GetInt(AM_KEY, 0) == 1;
    // Hour 7 with AM gives 420 minutes, below 480, so chapter 1; hour 3 without AM gives 900, so
    // chapter 2.
    return clock::ToMinutes(prefs.GetInt(HOUR_KEY), 0, isAM) >= 8 * 60 ? 2 : 1;
}

const char* ContinueGameLoader::ChapterLabel(int chapter) {
    // A number other than 2 falls back to part 1, as in ChapterScene.
    return chapter == 2 ? "Part 2 : The Basement" : "Part 1 : The Office";
}

const char* ContinueGameLoader::ChapterScene(int chapter) {
    return chapter == 2 ? names::BasementScene : names::OfficeScene;
}

void ContinueGameLoader::Start() {
    UpdateButtonText();
}

void ContinueGameLoader::UpdateButtonText() {
    buttonText->text = ChapterLabel(Chapter(GetWorld().Prefs()));
}

// Re-reads the keys: the scene follows the save at the moment of the click.
void ContinueGameLoader::ContinueGame() {
    GetWorld().Scenes().LoadScene(ChapterScene(Chapter(GetWorld().Prefs())));
}

void ContinueGameLoader::Describe(engine::Fields<ContinueGameLoader>& f) {
    f.Field("buttonText", &ContinueGameLoader::buttonText)
        .Operation("ContinueGame", &ContinueGameLoader::ContinueGame);
}

namespace {
const bool registered = engine::RegisterComponent<ContinueGameLoader>("ContinueGameLoader");
}

} // namespace game
