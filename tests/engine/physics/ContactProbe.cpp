/*
 * Writes each contact call a probe receives as one text line into a single list shared by all
 * probes, so a test can compare the order of calls across objects; the actions on enter run after
 * the line is written.
 */
#include "engine/physics/PhysicsFixture.h"

#include "engine/core/Reflection.h"

namespace physics_test {

std::vector<std::string>& Contacts() {
    static std::vector<std::string> lines;
    return lines;
}

void ContactProbe::OnTriggerEnter(engine::Collider& other) {
    Contacts().push_back(label + " Enter " + other.GetGameObject().GetName());
    if (switchOffOnEnter) {
        switchOffOnEnter->SetEnabled(false);
        // Cleared so that later enters leave the collider alone, even if it is on again.
        switchOffOnEnter = nullptr;
    }
    if (destroyOtherOnEnter) GetWorld().Destroy(other.GetGameObject());
}
void ContactProbe::OnTriggerStay(engine::Collider& other) {
    Contacts().push_back(label + " Stay " + other.GetGameObject().GetName());
}
void ContactProbe::OnTriggerExit(engine::Collider& other) {
    Contacts().push_back(label + " Exit " + other.GetGameObject().GetName());
}
void ContactProbe::OnCollisionEnter(const engine::Collision& collision) {
    Contacts().push_back(label + " Collision " + collision.object->GetName());
    lastCollision = collision;
}

const bool registered = engine::RegisterComponent<ContactProbe>("PhysicsContactProbe");

} // namespace physics_test
