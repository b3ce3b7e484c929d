#include "game/enemies/KillReach.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "game/enemies/DefKill.h"
#include "game/enemies/Kill.h"
#include "game/enemies/KillNonTrigger.h"

#include <algorithm>
#include <vector>

namespace game {

namespace {
constexpr float DefaultSkin = 0.08f; // a mover's default skin, for a body without one
// Beyond the skin: the contact margin within which a solid pair touches, with room to spare.
constexpr float TouchMargin = 0.02f;
// A saved place this close to something that kills is no place to come back to either: a killer back at
// its post there reaches the player in the first moments after the reload, again and again.
constexpr float KeepAway = 4.0f;

bool KillsOnEntry(const engine::GameObject& object) {
    return object.GetComponent<DefKill>() || object.GetComponent<Kill>();
}

bool KillsOnTouch(const engine::GameObject& object) {
    if (object.GetComponent<KillNonTrigger>()) return true;
    const DefKill* death = object.GetComponent<DefKill>();
    return death && death->killMode == DefKill::KillMode::Direct;
}
} // namespace

bool IsInsideSomethingThatKills(const engine::Transform& body) {
    // The capsule, upright, as three spheres from the feet to the head.
    float radius = 0.5f;
    float height = 2;
    float skin = DefaultSkin;
    engine::Vec3 center{0, 1, 0};
    const engine::GameObject& object = body.GetGameObject();
    if (const auto* mover = object.GetComponent<engine::CharacterController>()) {
        radius = mover->radius;
        height = mover->height;
        center = mover->center;
        skin = std::max(mover->skinWidth, 0.0f);
    }
    const engine::Vec3 middle = body.GetPosition() + center;
    const float reach = std::max(0.0f, height / 2 - radius);
    // A trigger kills on overlap; a solid collider on touch, and a mover stops a skin short of it.
    const float touch = radius + skin + TouchMargin + KeepAway;
    auto& physics = object.GetWorld().GetSystem<engine::Physics>();
    // Kept from call to call: each load's check would otherwise build new lists.
    thread_local std::vector<engine::Collider*> found;
    for (const float up : {-reach, 0.0f, reach}) {
        const engine::Vec3 at = middle + engine::Vec3{0, up, 0};
        physics.OverlapSphereInto(found, at, radius + KeepAway, engine::Physics::AllLayers,
                                  engine::QueryTriggers::Collide);
        for (const engine::Collider* hit : found)
            if (hit->isTrigger && KillsOnEntry(hit->GetGameObject())) return true;
        physics.OverlapSphereInto(found, at, touch, engine::Physics::AllLayers,
                                  engine::QueryTriggers::Ignore);
        for (const engine::Collider* hit : found)
            if (KillsOnTouch(hit->GetGameObject())) return true;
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
