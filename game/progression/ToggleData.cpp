/*
 * Ties the flag list to the key "toggles" for reading and writing.
 */
#include "game/progression/ToggleData.h"

namespace game {

void ToggleData::Describe(engine::Fields<ToggleData>& f) {
    f.Field("toggles", &ToggleData::toggles);
}

} // namespace game
