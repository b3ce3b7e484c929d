/*
 * Binds the two parallel lists to their names in the stored record.
 */
#include "game/progression/MoneySaveData.h"

namespace game {

void MoneySaveData::Describe(engine::Fields<MoneySaveData>& f) {
    f.Field("ids", &MoneySaveData::ids).Field("times", &MoneySaveData::times);
}

} // namespace game
