#include "game/enemies/DoorRepelModule.h"

namespace game {

void DoorRepelModule::Describe(engine::Fields<DoorRepelModule>& f) {
    f.Field("wasRepelledBeforeSave", &DoorRepelModule::wasRepelledBeforeSave);
}

namespace {
const bool registered = engine::RegisterComponent<DoorRepelModule>("DoorRepelModule");
}

} // namespace game
