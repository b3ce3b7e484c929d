/*
 * Enters the body into its world's physics system when it awakes, and lists its two flags by name
 * for reflection.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace engine {

void Rigidbody::Awake() {
    GetWorld().GetSystem<Physics>().AddBody(*this);
}

void Rigidbody::Describe(Fields<Rigidbody>& f) {
    f.Field("isKinematic", &Rigidbody::isKinematic).Field("useGravity", &Rigidbody::useGravity);
}

} // namespace engine
