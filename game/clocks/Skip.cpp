/*
 * Lets a button jump the linked clock to 12:30 AM, hide the button's object and stop the call; a
 * link left unset is skipped.
 */
#include "game/clocks/Skip.h"

namespace game {

void Skip::SkipStart() {
    if (timer) timer->SetTime(12, 30, true);
    if (SkipButton) SkipButton->SetActive(false);
    if (Call) Call->Stop();
}

void Skip::Describe(engine::Fields<Skip>& f) {
    f.Field("SkipButton", &Skip::SkipButton)
        .Field("timer", &Skip::timer)
        .Field("Call", &Skip::Call)
        .Operation("SkipStart", &Skip::SkipStart);
}

namespace {
const bool registered = engine::RegisterComponent<Skip>("Skip");
}

} // namespace game
