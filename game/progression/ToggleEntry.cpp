/*
 * Ties one stored flag's members to the keys "id" and "value".
 */
#include "game/progression/ToggleEntry.h"

namespace game {

void ToggleEntry::Describe(engine::Fields<ToggleEntry>& f) {
    f.Field("id", &ToggleEntry::id).Field("value", &ToggleEntry::value);
}

} // namespace game
