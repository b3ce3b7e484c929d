/*
 * Registers Selectable and exposes its interactable flag to scene data under that name.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Reflection.h"

namespace engine {

void Selectable::Describe(Fields<Selectable>& f) {
    f.Field("interactable", &Selectable::interactable);
}

const bool selectableRegistered = RegisterComponent<Selectable>("Selectable");

} // namespace engine
