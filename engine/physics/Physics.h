// The physics service on Bullet's collision world: ray casts, sphere casts and sphere overlaps against the
// colliders of the scene, and trigger and collision contacts at every fixed step. Reach it as
// world.GetSystem<engine::Physics>().
//
// Queries
//  - See every collider as its transform stands at the call: a change of a transform (its pose or parent)
//    marks the colliders on it and below it, and a query first re-reads the poses of those marked. Shape
//    fields (size, radius, centre...) count their writes: after any write, the next query compares every
//    collider's shape with the one last read.
//  - Rays meet boxes, spheres and capsules exactly (Bullet's broadphase picks the candidates); sphere
//    casts and the mover's sweeps are Bullet's convex casts. A ray without a length stops just past the
//    far corner of the world.
//  - Only switched-on colliders on active, live objects take part. A collider's layer is its object's.
//  - The direction is normalised; a zero or non-finite direction, or a distance <= 0, finds nothing.
//  - A collider that contains the query's origin (the sphere's start, for a sphere cast) is not
//    reported, so a camera inside the player's capsule sees past it.
//  - Triggers are hit or not per the QueryTriggers argument; UseGlobal reads the project's
//    queriesHitTriggers (on by default).
//
// Contacts, gathered during the fixed step and dispatched after it (a change made during the dispatch
// takes effect at the next step)
//  - Pairs are looked at only where one side is a character mover or belongs to a Rigidbody, and never
//    between colliders of one object or one body.
//  - Trigger pairs (either side a trigger) touch while the shapes overlap: enter once, stay at every
//    step, exit at the first step they do not (switched off, object switched off, teleported away).
//  - Solid pairs touch within a small contact margin (project physics setting "contactOffset", 0.01 m,
//    plus the mover's skin width, since a mover stops short of the surface) or when a Move since the last
//    step ran into the other collider: collision enter on both sides once per contact start.
//  - Within a step, pairs are dispatched in the order the colliders first reached the service, the
//    older side first: the same on every run.
//  - A destroyed collider's trigger exits are delivered at the end of its frame, just before it is
//    freed (it cannot last until the next step).
//  - Calls go to every enabled component of the collider's object and, when the collider belongs to a
//    body on another object, of the body's object. A pending enter or stay whose collider has been
//    switched off during the dispatch is dropped (an enter dropped so never begins, and gets no exit).
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Project.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class CharacterController;
namespace detail {
struct PhysicsBackend; // the Bullet collision world and its solvers
struct ColliderProxy;
struct RayHitEntry { // a collider a ray enters, before it becomes a RaycastHit
    ColliderProxy* proxy;
    float distance;
    Vec3 normal;
};
} // namespace detail

enum class QueryTriggers { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0; // m from the origin (for a sphere cast: how far the sphere travelled)
    Collider* collider = nullptr;
    Rigidbody* body = nullptr;      // the collider's body, if any
    GameObject* object = nullptr;   // the body's object when there is a body, else the collider's
    Transform* transform = nullptr; // of `object`
};

// What a component learns of a collision: the other side.
struct Collision {
    Collider* collider = nullptr; // the other collider
    GameObject* object = nullptr; // the other's body's object when it has a body, else its own
    Vec3 point{0, 0, 0};          // on the other collider's surface
    Vec3 normal{0, 0, 0};         // pointing from the other collider toward this one
};

class Physics final : public WorldSystem, private TransformWatcher {
public:
    static constexpr int AllLayers = ~0;

    explicit Physics(World& world);
    ~Physics() override;

    // Queries
    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance = INFINITY,
                                      int layerMask = Project::DefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Every hit along the ray, nearest first (one per collider).
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = INFINITY,
                                       int layerMask = Project::DefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::UseGlobal);
    // The same as RaycastAll, into `hits` (cleared first), so a per-frame caller can keep one buffer.
    void RaycastAllInto(std::vector<RaycastHit>& hits, Vec3 origin, Vec3 direction,
                        float maxDistance = INFINITY, int layerMask = Project::DefaultRaycastLayers,
                        QueryTriggers triggers = QueryTriggers::UseGlobal);
    // The first collider a sphere of `radius` meets moving from `origin` along `direction`; colliders that
    // the sphere overlaps at its start are not reported.
    std::optional<RaycastHit> SphereCast(Vec3 origin, float radius, Vec3 direction,
                                         float maxDistance = INFINITY,
                                         int layerMask = Project::DefaultRaycastLayers,
                                         QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Colliders whose shape meets the sphere (surface within `radius` of `center`), in no set order.
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask = AllLayers,
                                         QueryTriggers triggers = QueryTriggers::UseGlobal);
    // The same as OverlapSphere, into `found` (cleared first), so a per-frame caller can keep one buffer.
    void OverlapSphereInto(std::vector<Collider*>& found, Vec3 center, float radius,
                           int layerMask = AllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
    bool CheckSphere(Vec3 center, float radius, int layerMask = AllLayers,
                     QueryTriggers triggers = QueryTriggers::UseGlobal);

    // Contacts
    void FixedStep() override;

    // ---- Used by colliders and the character mover ----
    struct SweepHit {
        float distance = 0; // m travelled before touching
        Vec3 point{0, 0, 0};
        Vec3 normal{0, 0, 0}; // facing against the sweep
        Collider* collider = nullptr;
    };
    // Sweeps the mover's capsule, centred at `from`, along the unit `direction` for `distance` metres
    // against solid colliders other than the mover itself and `ignored`.
    std::optional<SweepHit> SweepMover(const CharacterController& mover, Vec3 from, Vec3 direction,
                                       float distance, std::span<Collider* const> ignored);
    // Solid colliders that the mover's capsule centred at `at` overlaps deeper than `depth` metres, into
    // `found` (cleared first).
    void MoverOverlaps(const CharacterController& mover, Vec3 at, float depth, std::vector<Collider*>& found);
    // A Move ran into `other`: the pair touches at the next step.
    void RecordMoveHit(const CharacterController& mover, Collider& other, Vec3 point, Vec3 normal);
    // The mover has just moved its own object: read its colliders' poses now when nothing else can have
    // moved.
    void MoverMoved(const CharacterController& mover, std::uint64_t epochBefore);
    // Brings the collision world up to date with the scene: reads the poses of the colliders whose transform
    // or an ancestor's changed, and every collider's shape once a shape field has been written.
    void Sync();

    void Attach(Collider& collider);  // switched on
    void Detach(Collider& collider);  // switched off
    void Release(Collider& collider); // being destroyed: trigger exits now
    void Forget(Collider& collider);  // freed
    void AddBody(Rigidbody& body);    // a body woke up

private:
    struct PairState {
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool trigger = false;
        Vec3 point{0, 0, 0};  // on b
        Vec3 normal{0, 0, 0}; // from b toward a
    };
    // By the colliders' order of arrival, so the dispatch order is the same on every run.
    using PairKey = std::pair<std::uint64_t, std::uint64_t>;
    using ContactMap = std::map<PairKey, PairState>;
    enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
    struct ContactEvent {
        EventKind kind;
        PairState pair;
        Handle ha, hb;
    };
    struct MoveHit {
        const CharacterController* mover;
        Collider* other;
        Handle hm, ho;
        Vec3 point, normal;
    };

    // The pair's key, and the two colliders in its order.
    static std::uint64_t OrderOf(const Collider* collider);
    static PairKey KeyOf(const Collider* a, const Collider* b);
    static std::pair<Collider*, Collider*> Ordered(Collider* a, Collider* b);
    bool IsLive(const Collider& collider) const;
    bool HitsTriggers(QueryTriggers triggers) const;
    float RayReach(Vec3 origin, float maxDistance) const;
    // The colliders the ray enters into `rayEntries`, in the broad phase's order (only the nearest when
    // `nearestOnly`); false for a ray that is not one.
    bool CastRay(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, QueryTriggers triggers,
                 bool nearestOnly);
    RaycastHit MakeHit(Collider& collider, Vec3 point, Vec3 normal, float distance) const;
    void UpdateProxy(detail::ColliderProxy& proxy, bool moved);
    template <typename F>
    void ForEachProxyBelow(const Transform& root, F&& visit);
    void TransformChanged(const Transform& transform) override;
    void RemoveFromWorld(detail::ColliderProxy& proxy);
    void FindContactSides();
    void DropPairsOf(const Collider& collider, bool deliverExits);
    void AddPair(ContactMap& pairs, PairKey key, const PairState& pair);
    void Deliver(const ContactEvent& event);
    bool Freed(const Collider* collider) const;
    void DeliverTo(Collider& self, Collider& other, EventKind kind, const PairState& pair, bool selfIsA);

    World& world;
    std::unique_ptr<detail::PhysicsBackend> backend;
    std::vector<std::unique_ptr<detail::ColliderProxy>> proxies;
    std::vector<detail::ColliderProxy*> movers; // the proxies of movers, in the proxies' order
    ContactMap contacts;
    std::vector<MoveHit> moveHits;
    std::uint64_t syncedEpoch = ~std::uint64_t{0};
    // The dirty list: colliders by their own transform, and those a transform change has moved since
    // the last sync (in no order).
    std::unordered_map<const Transform*, std::vector<detail::ColliderProxy*>> onTransform;
    std::vector<detail::ColliderProxy*> movedProxies;
    std::vector<const Transform*> walk; // a watched subtree being walked (a change's, a body's)
    std::uint64_t shapeWritesSeen = 0;  // detail::ShapeFieldWrites() at the last shape compare
    std::vector<Ref<Rigidbody>> bodies;
    std::uint64_t nextOrder = 0;
    int dispatchDepth = 0;              // inside a dispatch of contact calls
    std::vector<const Collider*> freed; // colliders freed during the current dispatch
    float contactOffset = 0.01f;        // m, solid pairs closer than this touch
    // Kept between calls so the per-frame paths reuse their capacity. The first three are filled and
    // read with no call into a component in between; the last two are lent for a dispatch (a contact
    // call may start another one).
    std::vector<detail::ColliderProxy*> nearby;
    std::vector<Collider*> sides;
    std::vector<Collider*> bodyColliders;
    std::vector<detail::RayHitEntry> rayEntries;
    std::vector<ContactEvent> eventBuffer;
    std::vector<std::pair<Component*, Handle>> receiverBuffer;
    std::vector<ContactMap::node_type> spareNodes; // pairs' map nodes, reused from step to step
};

} // namespace engine
