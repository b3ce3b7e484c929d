/*
 * Approximates a standing body by three overlap spheres and looks for a trigger among the hits
 * whose object carries a killing component. LeaveSomethingThatKills acts on that answer and moves
 * the player only when it is true.
 */
#include "game/enemies/KillReach.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "game/enemies/DefKill.h"
#include "game/enemies/Kill.h"

#include <algorithm>

namespace game {

bool IsInsideSomethingThatKills(const engine::Transform& body) {
    // The capsule, upright, as three spheres from the feet to the head.
    float radius = 0.5f;
    float height = 2;
    engine::Vec3 center{0, 1, 0};
    const engine::GameObject& object = body.GetGameObject();
    if (const auto* mover = object.GetComponent<engine::CharacterController>()) {
        radius = mover->radius;
        height = mover->height;
        center = mover->center;
    }
    // The centre offset is added as it is, so the body's rotation and scale play no part.
    const engine::Vec3 middle = body.GetPosition() + center;
    // With the defaults, reach is 2 / 2 - 0.5 = 0.5, so the spheres sit 0.5, 1 and 1.5 m above the
    // body's position. A capsule shorter than its own width gives 0, and the three spheres
    // coincide.
    const float reach = std::max(0.0f, height / 2 - radius);
    auto& physics = object.GetWorld().GetSystem<engine::Physics>();
    for (const float up : {-reach, 0.0f, reach}) {
        for (const engine::Collider* hit :
             physics.OverlapSphere(middle + engine::Vec3{0, up, 0}, radius, engine::Physics::AllLayers,
                                   engine::QueryTriggers::Collide)) {
            const engine::GameObject& struck = hit->GetGameObject();
            // A solid collider does not count, even on an object that carries a Kill.
            if (hit->isTrigger && (struck.GetComponent<DefKill>() || struck.GetComponent<Kill>()))
                return true;
        }
    }
    return false;
}

void LeaveSomethingThatKills(engine::Transform& player, engine::Vec3 startingPlace, std::string_view owner) {
    if (!IsInsideSomethingThatKills(player)) return;
    engine::Log::Info("[" + std::string(owner) +
                      "] The saved place of the player is inside something that kills; back to the starting "
                      "place.");
    player.SetPosition(startingPlace);
}

} // namespace game
