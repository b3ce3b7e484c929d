#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleContact.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace detail {
struct ColliderProxy {
    Collider* collider = nullptr;
    btCollisionObject object;
    std::unique_ptr<btConvexShape> shape;
    WorldShape pose;                  // with the sanitised shape
    ShapeSpec rawSpec;                // as the collider gave it, to notice field changes cheaply
    Vec3 scale{1, 1, 1};              // magnitude of the object's lossy scale at the last pose read
    Vec3 centerField{0, 0, 0};        // the collider's centre at the last pose read
    const Transform* owner = nullptr; // the collider's own transform (a key only: never read through)
    std::uint64_t order = 0;          // when the service first met the collider
    bool inWorld = false;
    bool moved = false; // a transform of its chain changed since its pose was read
};
} // namespace detail

using detail::ColliderProxy;
using detail::ShapeKind;
using detail::ShapeSpec;

namespace {

btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion ToBt(Quat q) {
    // Bullet's constructor takes the scalar part last.
    return {q.x, q.y, q.z, q.w};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

bool IsFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::unique_ptr<btConvexShape> MakeShape(const ShapeSpec& spec) {
    switch (spec.kind) {
    case ShapeKind::Box:
        return std::make_unique<btBoxShape>(ToBt(spec.halfExtents));
    case ShapeKind::Sphere:
        return std::make_unique<btSphereShape>(spec.radius);
    case ShapeKind::Capsule: {
        // Bullet measures a capsule between the centres of its caps, not end to end: height 2 with
        // radius 0.5 gives 2 - 1 = 1. A height below the diameter gives 0, which leaves a sphere.
        const float core = std::max(spec.height - 2 * spec.radius, 0.0f);
        if (spec.axis == 0) return std::make_unique<btCapsuleShapeX>(spec.radius, core);
        if (spec.axis == 2) return std::make_unique<btCapsuleShapeZ>(spec.radius, core);
        return std::make_unique<btCapsuleShape>(spec.radius, core);
    }
    }
    return std::make_unique<btSphereShape>(spec.radius);
}

ColliderProxy* ProxyOf(const btCollisionObject* object) {
    return object ? static_cast<ColliderProxy*>(object->getUserPointer()) : nullptr;
}

// A mover is solid even when its inherited isTrigger field is set, so code here asks this function
// instead of reading the field.
bool IsTriggerShape(const Collider& c) {
    return c.isTrigger && !c.IsMover();
}

// The cast holds only while CharacterController is the one type whose IsMover() returns true;
// another mover type would need a branch of its own. A negative skin counts as 0.
float MoverSkin(const Collider& c) {
    if (!c.IsMover()) return 0;
    return std::max(static_cast<const CharacterController&>(c).skinWidth, 0.0f);
}

// Lends a buffer kept by its owner for one scope and takes it back at the end, so a per-step list
// reuses its capacity. A borrow nested inside it (a contact call that starts another dispatch) finds the
// owner's slot empty and uses a new buffer.
template <class T>
class Borrowed {
public:
    explicit Borrowed(std::vector<T>& owner) : owner(owner), items(std::move(owner)) { items.clear(); }
    ~Borrowed() {
        // The larger buffer wins: a nested borrow may have put its own buffer in the slot
        // meanwhile, and the outer one replaces it unless it has less capacity.
        if (items.capacity() >= owner.capacity()) owner = std::move(items);
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
    std::vector<T>& operator*() { return items; }
    std::vector<T>* operator->() { return &items; }

private:
    std::vector<T>& owner;
    std::vector<T> items;
};

btTransform PoseOf(const detail::WorldShape& shape) {
    return btTransform(ToBt(shape.rotation), ToBt(shape.position));
}

// Gathers by bounding box alone, so callers still have to filter and measure each candidate.
struct AabbCollector final : btBroadphaseAabbCallback {
    explicit AabbCollector(std::vector<ColliderProxy*>& found) : found(found) {}
    bool process(const btBroadphaseProxy* proxy) override {
        if (ColliderProxy* p = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)))
            found.push_back(p);
        return true;
    }
    std::vector<ColliderProxy*>& found;
};

// A shape as Bullet's solver sees it: a core rounded by the shape's margin. Nothing for other shapes.
std::optional<detail::RoundedCore> CoreOf(const btConvexShape& shape, const btTransform& pose) {
    using Kind = detail::RoundedCore::Kind;
    detail::RoundedCore core;
    core.a = FromBt(pose.getOrigin());
    core.rounding = shape.getMargin();
    switch (shape.getShapeType()) {
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        const Vec3 axis = FromBt(pose.getBasis().getColumn(capsule.getUpAxis())) * capsule.getHalfHeight();
        core.kind = Kind::Segment;
        core.b = core.a + axis;
        core.a -= axis;
        return core;
    }
    case SPHERE_SHAPE_PROXYTYPE:
        core.kind = Kind::Point;
        return core;
    case BOX_SHAPE_PROXYTYPE: {
        const btQuaternion q = pose.getRotation();
        core.kind = Kind::Box;
        core.rotation = Quat(q.w(), q.x(), q.y(), q.z());
        core.half = FromBt(static_cast<const btBoxShape&>(shape).getHalfExtentsWithoutMargin());
        return core;
    }
    default:
        return std::nullopt;
    }
}

// The world is asked queries only and never makes contact manifolds or pair algorithms, so the pools Bullet
// fills for them by default (4,096 of each, cleared at every world's start) would be a quarter of a scene's
// first load. Bullet allocates past a full pool, so a small one changes no answer.
btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 16;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 16;
    return info;
}

} // namespace

struct detail::PhysicsBackend {
    btDefaultCollisionConfiguration configuration{SmallPools()};
    btCollisionDispatcher dispatcher{&configuration};
    btNullPairCache pairs; // queries only: no pair bookkeeping while objects move
    btDbvtBroadphase broadphase{&pairs};
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver penetration;

    struct Closest {
        bool found = false;
        float distance = 0; // negative when the shapes overlap
        Vec3 pointOnB{0, 0, 0};
        Vec3 normalOnB{0, 0, 0}; // from b toward a
    };
    // A capsule or sphere against a box, sphere or capsule is worked out exactly; box pairs and other
    // shapes go to GJK and EPA.
    Closest Distance(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                     const btTransform& tb) {
        if (const auto ca = CoreOf(a, ta)) {
            if (const auto cb = CoreOf(b, tb)) {
                if (const auto exact = detail::RoundedContact(*ca, *cb))
                    return {true, exact->distance, exact->pointOnB, exact->normalOnB};
            }
        }
        return GeneralDistance(a, ta, b, tb);
    }
    // Bullet's general convex solver.
    Closest GeneralDistance(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                            const btTransform& tb) {
        simplex.reset();
        btGjkPairDetector gjk(&a, &b, &simplex, &penetration);
        btGjkPairDetector::ClosestPointInput input;
        input.m_transformA = ta;
        input.m_transformB = tb;
        btPointCollector out;
        gjk.getClosestPoints(input, out, nullptr);
        return {out.m_hasResult, out.m_distance, FromBt(out.m_pointInWorld), FromBt(out.m_normalOnBInWorld)};
    }

    // The proxies whose boxes meet the box, into `found` (cleared first).
    void Near(Vec3 min, Vec3 max, std::vector<ColliderProxy*>& found) {
        found.clear();
        AabbCollector collector(found);
        broadphase.aabbTest(ToBt(min), ToBt(max), collector);
    }
};

namespace {

// Which colliders a query may report.
struct Filter {
    int layerMask = Physics::AllLayers;
    bool triggers = true;
    const Collider* self = nullptr;
    std::span<Collider* const> ignored;

    bool Accepts(const ColliderProxy* proxy) const {
        if (!proxy || !proxy->inWorld) return false;
        const Collider& c = *proxy->collider;
        if (&c == self || !c.IsAlive()) return false;
        if (IsTriggerShape(c) && !triggers) return false;
        const int layer = c.GetGameObject().GetLayer();
        // Layers out of range are refused before the shift, because shifting by a negative count
        // or by the full width is undefined. For layer 3 and mask 8, 8 >> 3 leaves bit 0 set, so
        // the collider passes.
        if (layer < 0 || layer >= Project::LayerCount || !((static_cast<unsigned>(layerMask) >> layer) & 1u))
            return false;
        return std::find(ignored.begin(), ignored.end(), &c) == ignored.end();
    }
};

// Every accepted hit along a ray, or only the nearest, never one of a collider holding the origin. Bullet's
// broadphase finds the colliders whose boxes the ray crosses; each is then met exactly, in place of a GJK
// cast.
struct RayCollector final : btCollisionWorld::RayResultCallback {
    const Filter* filter = nullptr;
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
    float reach = 0;
    bool nearestOnly = false;
    std::vector<detail::RayHitEntry>* hits = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        ColliderProxy* p = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!filter->Accepts(p)) return false;
        if (const auto entry = detail::RayIntersect(p->pose, origin, direction, reach)) {
            if (!nearestOnly)
                hits->push_back({p, entry->distance, entry->normal});
            else if (hits->empty() || entry->distance < hits->front().distance)
                hits->assign(1, {p, entry->distance, entry->normal});
        }
        return false; // met here already
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override {
        return m_closestHitFraction;
    }
};

// The nearest accepted hit of a swept shape, skipping colliders the shape overlaps at its start.
struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
    const Filter* filter = nullptr;
    detail::WorldShape start; // the swept shape where it starts
    const btConvexShape* castShape = nullptr;
    detail::PhysicsBackend* backend = nullptr;
    float startRadius = -1; // >= 0: a sphere, tested exactly against each shape
    Vec3 direction{0, 0, 1};
    ColliderProxy* proxy = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};

    // A collider the shape starts inside is left out before Bullet's cast meets it: from inside, the cast
    // goes through the general penetration solver only for its hit to be dropped.
    bool needsCollision(btBroadphaseProxy* p) const override {
        const ColliderProxy* proxy = ProxyOf(static_cast<const btCollisionObject*>(p->m_clientObject));
        return filter->Accepts(proxy) && !StartsInside(*proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        ColliderProxy* hit = ProxyOf(result.m_hitCollisionObject);
        btVector3 n = normalInWorldSpace ? result.m_hitNormalLocal
                                         : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                               result.m_hitNormalLocal;
        Vec3 facing = math::Normalized(FromBt(n));
        if (glm::dot(facing, direction) > 0) facing = -facing;
        m_closestHitFraction = result.m_hitFraction;
        proxy = hit;
        point = FromBt(result.m_hitPointLocal); // world space for sweeps
        normal = facing;
        return m_closestHitFraction;
    }
    bool StartsInside(const ColliderProxy& hit) const {
        if (startRadius >= 0)
            return detail::SignedDistance(hit.pose, start.position) < startRadius - detail::SurfaceTolerance;
        const auto closest =
            backend->Distance(*castShape, PoseOf(start), *hit.shape, hit.object.getWorldTransform());
        return closest.found && closest.distance < -detail::SurfaceTolerance;
    }
};

} // namespace

// ---- Life ----

Physics::Physics(World& world) : world(world), backend(std::make_unique<detail::PhysicsBackend>()) {
    world.SetTransformWatcher(this);
    const json::Json& settings = world.GetProject().physics;
    if (settings.is_object() && settings.contains("contactOffset")) {
        const json::Json& value = settings.at("contactOffset");
        if (value.is_number() && value.get<float>() >= 0)
            contactOffset = value.get<float>();
        else
            Log::Warning("Project physics setting 'contactOffset' must be a number >= 0; using 0.01");
    }
}

Physics::~Physics() {
    world.SetTransformWatcher(nullptr);
    for (auto& p : proxies) {
        RemoveFromWorld(*p);
        p->collider->physics = nullptr;
        p->collider->proxy = nullptr;
    }
}

void Physics::Attach(Collider& collider) {
    if (!collider.proxy) {
        auto proxy = std::make_unique<ColliderProxy>();
        proxy->collider = &collider;
        proxy->order = nextOrder++;
        proxy->object.setUserPointer(proxy.get());
        proxy->owner = &collider.GetTransform();
        onTransform[proxy->owner].push_back(proxy.get());
        collider.proxy = proxy.get();
        collider.physics = this;
        if (collider.IsMover()) movers.push_back(proxy.get());
        proxies.push_back(std::move(proxy));
    }
    ColliderProxy& p = *collider.proxy;
    if (p.inWorld) return;
    UpdateProxy(p, true);
    backend->world.addCollisionObject(&p.object);
    backend->world.updateSingleAabb(&p.object); // padded like every later update, so grazing rays find it
    p.inWorld = true;
}

// Leaves the contact pairs alone: the next FixedStep no longer finds them and sends their trigger
// exits then.
void Physics::Detach(Collider& collider) {
    if (collider.proxy) RemoveFromWorld(*collider.proxy);
}

// Ends trigger contacts at once, while the collider's memory is still there for the receivers. A
// second call finds no pairs left, so OnDisable and OnDestroy may both lead here.
void Physics::Release(Collider& collider) {
    Detach(collider);
    DropPairsOf(collider, true);
}

void Physics::Forget(Collider& collider) {
    Detach(collider);
    DropPairsOf(collider, false);
    if (dispatchDepth > 0) freed.push_back(&collider);
    if (ColliderProxy* p = collider.proxy) {
        if (p->moved) std::erase(movedProxies, p);
        std::erase(movers, p); // not by IsMover: a collider being destroyed is no longer its subclass
        if (auto it = onTransform.find(p->owner); it != onTransform.end()) {
            std::erase(it->second, p);
            if (it->second.empty()) onTransform.erase(it);
        }
    }
    std::erase_if(proxies,
                  [&](const std::unique_ptr<ColliderProxy>& p) { return p.get() == collider.proxy; });
    collider.proxy = nullptr;
    collider.physics = nullptr;
}

void Physics::AddBody(Rigidbody& body) {
    // Dead references are swept out first so the list does not keep growing, and the search below
    // stops a body from being listed twice.
    std::erase_if(bodies, [](const Ref<Rigidbody>& b) { return !b; });
    if (std::find(bodies.begin(), bodies.end(), &body) == bodies.end()) bodies.emplace_back(body);
}

void Physics::RemoveFromWorld(ColliderProxy& proxy) {
    if (!proxy.inWorld) return;
    backend->world.removeCollisionObject(&proxy.object);
    proxy.inWorld = false;
}

// ---- Keeping up with the scene ----

void Physics::Sync() {
    // Destroyed colliders are skipped by every query and contact pass until they are released. Poses are
    // read in the order the colliders came, as the broad phase's tree depends on the order of updates.
    const std::uint64_t writes = detail::ShapeFieldWrites();
    if (writes != shapeWritesSeen) {
        shapeWritesSeen = writes;
        for (auto& p : proxies)
            if (p->inWorld) UpdateProxy(*p, p->moved);
    } else if (!movedProxies.empty()) {
        std::sort(movedProxies.begin(), movedProxies.end(),
                  [](const ColliderProxy* a, const ColliderProxy* b) { return a->order < b->order; });
        for (ColliderProxy* p : movedProxies)
            if (p->inWorld) UpdateProxy(*p, true);
    }
    for (ColliderProxy* p : movedProxies)
        p->moved = false; // those out of the world are read again when they come back
    movedProxies.clear();
    syncedEpoch = world.TransformEpoch();
}

// Calls `visit` on the proxy of every collider on `root` or below it. Only watched transforms lead to
// one, so the walk goes down those alone.
template <typename F>
void Physics::ForEachProxyBelow(const Transform& root, F&& visit) {
    walk.clear();
    walk.push_back(&root);
    while (!walk.empty()) {
        const Transform* t = walk.back();
        walk.pop_back();
        if (const auto it = onTransform.find(t); it != onTransform.end())
            for (ColliderProxy* p : it->second)
                visit(*p);
        for (const Transform* child : t->Children())
            if (child->IsWatched()) walk.push_back(child);
    }
}

// Every collider on `transform` or below it has moved.
void Physics::TransformChanged(const Transform& transform) {
    ForEachProxyBelow(transform, [&](ColliderProxy& p) {
        if (!std::exchange(p.moved, true)) movedProxies.push_back(&p);
    });
}

// `moved`: a transform of the collider's chain has changed since its pose was read.
void Physics::UpdateProxy(ColliderProxy& p, bool moved) {
    Collider& c = *p.collider;
    bool poseStale = false;
    if (!p.shape || c.center.Get() != p.centerField || moved) {
        Transform& t = c.GetTransform();
        for (Transform* link = &t; link; link = link->GetParent())
            link->Watch(); // a change anywhere up the chain moves the collider
        p.moved = false;
        p.scale = glm::abs(t.GetLossyScale());
        p.centerField = c.center;
        p.pose.position = t.TransformPoint(c.center);
        p.pose.rotation = c.IsMover() ? math::Identity() : t.GetRotation();
        poseStale = true;
    }
    const ShapeSpec raw = c.GetShapeSpec(p.scale);
    const bool reshaped = !p.shape || !(raw == p.rawSpec);
    if (reshaped) {
        p.rawSpec = raw;
        p.pose.spec = detail::Sanitized(raw);
        if (raw.kind == ShapeKind::Capsule && raw.axis != p.pose.spec.axis)
            Log::Warning("CapsuleCollider on '" + c.GetGameObject().GetName() + "': direction " +
                         std::to_string(raw.axis) + " is not 0, 1 or 2; using " +
                         std::to_string(p.pose.spec.axis));
        p.shape = MakeShape(p.pose.spec);
        p.object.setCollisionShape(p.shape.get());
    }
    if (poseStale || reshaped) {
        p.object.setWorldTransform(PoseOf(p.pose));
        if (p.inWorld) backend->world.updateSingleAabb(&p.object);
    }
}

void Physics::MoverMoved(const CharacterController& mover, std::uint64_t epochBefore) {
    // Only the mover's own subtree can have moved since the sync that the move started with: read it now,
    // so the next query finds nothing left to read.
    if (syncedEpoch != epochBefore || world.TransformEpoch() != epochBefore + 1) return;
    mover.GetGameObject().GetComponentsInChildrenInto(bodyColliders, true);
    for (Collider* c : bodyColliders)
        if (c->proxy && c->proxy->inWorld) UpdateProxy(*c->proxy, true);
    std::erase_if(movedProxies, [](const ColliderProxy* p) { return !p->moved; });
    syncedEpoch = world.TransformEpoch();
}

bool Physics::IsLive(const Collider& c) const {
    // Deliver asks this again for each event, because an earlier callback in the same dispatch may
    // have switched a side off.
    return c.IsAlive() && c.proxy && c.proxy->inWorld && c.IsEnabled() &&
           c.GetGameObject().IsActiveInHierarchy();
}

// ---- Queries ----

bool Physics::HitsTriggers(QueryTriggers triggers) const {
    return triggers == QueryTriggers::Collide ||
           (triggers == QueryTriggers::UseGlobal && world.GetProject().queriesHitTriggers);
}

// Rays stop just past the far corner of the world, so that a hit keeps float precision.
float Physics::RayReach(Vec3 origin, float maxDistance) const {
    btVector3 min, max;
    backend->broadphase.getBroadphaseAabb(min, max);
    // Takes the farther face of the world's box on each axis. For a box from 0 to 10 and an origin
    // of (-5, 0, 0) this is (15, 10, 10), about 20.6 long, so even an endless ray stops at 21.6 m.
    const Vec3 far = glm::max(glm::abs(origin - FromBt(min)), glm::abs(FromBt(max) - origin));
    return std::min(maxDistance, glm::length(far) + 1.0f);
}

RaycastHit Physics::MakeHit(Collider& collider, Vec3 point, Vec3 normal, float distance) const {
    RaycastHit hit;
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = &collider;
    hit.body = collider.GetAttachedBody();
    // With a Rigidbody on a parent, both object and transform are the body's; the collider field
    // still names the exact shape that was hit.
    hit.object = &collider.GetReportedObject();
    hit.transform = &hit.object->GetTransform();
    return hit;
}

namespace {
bool ValidRay(Vec3 origin, Vec3 direction, float maxDistance) {
    // The comparison refuses zero, negative and NaN distances but lets infinity through, which
    // RayReach then cuts to a finite length.
    return IsFinite(origin) && IsFinite(direction) && glm::length(direction) > math::Epsilon &&
           maxDistance > 0;
}
} // namespace

std::optional<RaycastHit> Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                           QueryTriggers triggers) {
    if (!CastRay(origin, direction, maxDistance, layerMask, triggers, true) || rayEntries.empty())
        return std::nullopt;
    const detail::RayHitEntry& h = rayEntries.front();
    return MakeHit(*h.proxy->collider, origin + math::Normalized(direction) * h.distance, h.normal,
                   h.distance);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                            QueryTriggers triggers) {
    std::vector<RaycastHit> hits;
    RaycastAllInto(hits, origin, direction, maxDistance, layerMask, triggers);
    return hits;
}

void Physics::RaycastAllInto(std::vector<RaycastHit>& hits, Vec3 origin, Vec3 direction, float maxDistance,
                             int layerMask, QueryTriggers triggers) {
    hits.clear();
    if (!CastRay(origin, direction, maxDistance, layerMask, triggers, false)) return;
    const Vec3 unit = math::Normalized(direction);
    for (const detail::RayHitEntry& h : rayEntries)
        hits.push_back(MakeHit(*h.proxy->collider, origin + unit * h.distance, h.normal, h.distance));
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

bool Physics::CastRay(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, QueryTriggers triggers,
                      bool nearestOnly) {
    rayEntries.clear();
    if (!ValidRay(origin, direction, maxDistance)) return false;
    Sync();
    const Filter filter{layerMask, HitsTriggers(triggers), nullptr, {}};
    RayCollector collector;
    collector.filter = &filter;
    collector.origin = origin;
    collector.direction = math::Normalized(direction);
    collector.reach = RayReach(origin, maxDistance);
    collector.nearestOnly = nearestOnly;
    collector.hits = &rayEntries;
    backend->world.rayTest(ToBt(origin), ToBt(origin + collector.direction * collector.reach), collector);
    return true;
}

std::optional<RaycastHit> Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                              int layerMask, QueryTriggers triggers) {
    if (!std::isfinite(radius) || radius < 0) {
        Log::Warning("Physics.SphereCast: radius " + std::to_string(radius) +
                     " is not a size; nothing is hit");
        return std::nullopt;
    }
    // A sphere without size is a plain ray, which also has its own exact test.
    if (radius == 0) return Raycast(origin, direction, maxDistance, layerMask, triggers);
    if (!ValidRay(origin, direction, maxDistance)) return std::nullopt;
    Sync();
    const Vec3 dir = math::Normalized(direction);
    // The sweep runs a radius beyond the ray's reach, and hits past maxDistance are dropped
    // afterwards. With maxDistance 10 and radius 0.5 in a large world the reach is 10.5, so a hit
    // at fraction 0.98 lies at 10.29 m and is refused.
    const float reach = RayReach(origin, maxDistance) + radius;
    const Filter filter{layerMask, HitsTriggers(triggers), nullptr, {}};
    btSphereShape sphere(radius);
    SweepCollector collector;
    collector.filter = &filter;
    collector.start.position = origin;
    // A value of 0 or more sends StartsInside to its sphere test, so castShape and backend can
    // stay null.
    collector.startRadius = radius;
    collector.direction = dir;
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * reach));
    backend->world.convexSweepTest(&sphere, from, to, collector);
    if (!collector.proxy) return std::nullopt;
    const float distance = collector.m_closestHitFraction * reach;
    if (distance > maxDistance) return std::nullopt;
    return MakeHit(*collector.proxy->collider, collector.point, collector.normal, distance);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, int layerMask,
                                              QueryTriggers triggers) {
    std::vector<Collider*> found;
    OverlapSphereInto(found, center, radius, layerMask, triggers);
    return found;
}

void Physics::OverlapSphereInto(std::vector<Collider*>& found, Vec3 center, float radius, int layerMask,
                                QueryTriggers triggers) {
    // Cleared before the checks, so bad input leaves an empty list and not the results of an
    // earlier call.
    found.clear();
    if (!IsFinite(center) || !std::isfinite(radius) || radius < 0) {
        Log::Warning("Physics.OverlapSphere: the centre or radius is not a number; nothing overlaps");
        return;
    }
    Sync();
    const Filter filter{layerMask, HitsTriggers(triggers), nullptr, {}};
    const Vec3 r{radius, radius, radius};
    // `nearby` is scratch space shared with MoverOverlaps and FixedStep, and its contents last
    // only until the next Near. The boxes give candidates; the distance test below then drops
    // those near just a corner of the sphere's box.
    backend->Near(center - r, center + r, nearby);
    for (ColliderProxy* p : nearby)
        if (filter.Accepts(p) && detail::SignedDistance(p->pose, center) <= radius)
            found.push_back(p->collider);
}

bool Physics::CheckSphere(Vec3 center, float radius, int layerMask, QueryTriggers triggers) {
    std::vector<Collider*> found;
    OverlapSphereInto(found, center, radius, layerMask, triggers);
    return !found.empty();
}

// ---- The character mover ----

std::optional<Physics::SweepHit> Physics::SweepMover(const CharacterController& mover, Vec3 from,
                                                     Vec3 direction, float distance,
                                                     std::span<Collider* const> ignored) {
    // Written as a negation so that a NaN distance is refused as well.
    if (!(distance > 0)) return std::nullopt;
    const ShapeSpec spec =
        detail::Sanitized(mover.GetShapeSpec(glm::abs(mover.GetTransform().GetLossyScale())));
    btCapsuleShape capsule(spec.radius, std::max(spec.height - 2 * spec.radius, 0.0f));
    // Leaves out triggers, the mover itself and the solids it overlapped when the move began, so
    // none of these can stop it.
    const Filter filter{AllLayers, false, &mover, ignored};
    SweepCollector collector;
    collector.filter = &filter;
    collector.start = {spec, from, math::Identity()};
    collector.castShape = &capsule;
    collector.backend = backend.get();
    collector.direction = direction;
    const btTransform start(btQuaternion::getIdentity(), ToBt(from));
    const btTransform end(btQuaternion::getIdentity(), ToBt(from + direction * distance));
    // There is no Sync here: Move syncs once before its first sweep, and `from` runs ahead of the
    // transform, which Move writes only after its last sweep.
    backend->world.convexSweepTest(&capsule, start, end, collector);
    if (!collector.proxy) return std::nullopt;
    return SweepHit{collector.m_closestHitFraction * distance, collector.point, collector.normal,
                    collector.proxy->collider};
}

void Physics::MoverOverlaps(const CharacterController& mover, Vec3 at, float depth,
                            std::vector<Collider*>& found) {
    found.clear();
    const ShapeSpec spec =
        detail::Sanitized(mover.GetShapeSpec(glm::abs(mover.GetTransform().GetLossyScale())));
    btCapsuleShape capsule(spec.radius, std::max(spec.height - 2 * spec.radius, 0.0f));
    const btTransform pose(btQuaternion::getIdentity(), ToBt(at));
    const Vec3 extent{spec.radius, spec.height * 0.5f, spec.radius};
    const Filter filter{AllLayers, false, &mover, {}};
    backend->Near(at - extent, at + extent, nearby);
    for (ColliderProxy* p : nearby) {
        if (!filter.Accepts(p)) continue;
        const auto closest = backend->Distance(capsule, pose, *p->shape, p->object.getWorldTransform());
        // With a depth of 0.001, a capsule 0.01 into a wall is listed and the wall will not block
        // the move, while one 0.0005 into the floor is not listed and the floor still holds it.
        if (closest.found && closest.distance < -depth) found.push_back(p->collider);
    }
}

void Physics::RecordMoveHit(const CharacterController& mover, Collider& other, Vec3 point, Vec3 normal) {
    // Keeps one entry per mover and collider between fixed steps, with the latest point and
    // normal. The handles are checked too, since a new collider may sit at the address of one that
    // died.
    for (MoveHit& h : moveHits)
        if (h.mover == &mover && h.other == &other && Object::IsAlive(h.hm) && Object::IsAlive(h.ho)) {
            h.point = point;
            h.normal = normal;
            return;
        }
    moveHits.push_back({&mover, &other, mover.GetHandle(), other.GetHandle(), point, normal});
}

// ---- Contacts ----

// Colliders in the order the physics service first met them: the same on every run.
std::uint64_t Physics::OrderOf(const Collider* c) {
    return c->proxy->order;
}

Physics::PairKey Physics::KeyOf(const Collider* a, const Collider* b) {
    const std::uint64_t ka = OrderOf(a), kb = OrderOf(b);
    // Smaller order first, so a pair has one key from either side: orders 7 and 3 give {3, 7} both
    // ways. Both colliders must have a proxy.
    return ka < kb ? PairKey{ka, kb} : PairKey{kb, ka};
}

std::pair<Collider*, Collider*> Physics::Ordered(Collider* a, Collider* b) {
    return OrderOf(a) < OrderOf(b) ? std::pair{a, b} : std::pair{b, a};
}

// Into `sides`.
void Physics::FindContactSides() {
    sides.clear();
    // Every mover is a side, and only a body's colliders besides: a large office has thousands of
    // static colliders that no fixed step needs to look at.
    for (const ColliderProxy* p : movers)
        if (p->inWorld && IsLive(*p->collider)) sides.push_back(p->collider);
    std::erase_if(bodies, [](const Ref<Rigidbody>& b) { return !b; });
    for (const Ref<Rigidbody>& body : bodies) {
        if (!body->GetGameObject().IsActiveInHierarchy()) continue;
        // The colliders below the body (the order of the sides changes no pair: each pair is measured the
        // same way from either side).
        ForEachProxyBelow(body->GetTransform(), [&](const ColliderProxy& p) {
            Collider* c = p.collider;
            if (!c->IsMover() && IsLive(*c) && c->GetAttachedBody() == body.Get()) sides.push_back(c);
        });
    }
}

// Builds the set of pairs touching now, compares it with `contacts` from the last step, and only
// then calls out to components. Nothing is delivered while the sets are being built, so callbacks
// cannot disturb the search.
void Physics::FixedStep() {
    Sync();
    ContactMap now;
    FindContactSides();
    for (Collider* side : sides) {
        const ColliderProxy& ps = *side->proxy;
        btVector3 min, max;
        ps.shape->getAabb(ps.object.getWorldTransform(), min, max);
        // A mover on the other side finds the pair from its own side.
        const float reach = contactOffset + MoverSkin(*side);
        const Vec3 grow{reach, reach, reach};
        backend->Near(FromBt(min) - grow, FromBt(max) + grow, nearby);
        for (ColliderProxy* po : nearby) {
            if (!po->inWorld || po == &ps) continue;
            Collider* other = po->collider;
            if (!IsLive(*other) || &other->GetGameObject() == &side->GetGameObject()) continue;
            const PairKey key = KeyOf(side, other);
            // When both colliders are listed as sides, the pair turns up from each; the second
            // time is skipped before the costly distance test.
            if (now.contains(key)) continue;
            const Rigidbody* bodyA = side->GetAttachedBody();
            // Colliders of one body are parts of the same thing and make no contacts with each
            // other.
            if (bodyA && bodyA == other->GetAttachedBody()) continue;
            // With a fixed order, the normal measured below runs from b toward a whichever side
            // found the pair.
            const auto [a, b] = Ordered(side, other);
            const bool trigger = IsTriggerShape(*a) || IsTriggerShape(*b);
            // With contactOffset 0.01 and a mover's skin of 0.08, a solid pair counts as touching
            // up to 0.09 m apart. A trigger pair must actually touch or overlap.
            const float margin = trigger ? 0.0f : contactOffset + MoverSkin(*a) + MoverSkin(*b);
            const auto closest = backend->Distance(*a->proxy->shape, a->proxy->object.getWorldTransform(),
                                                   *b->proxy->shape, b->proxy->object.getWorldTransform());
            if (closest.found && closest.distance <= margin)
                AddPair(now, key, {a, b, trigger, closest.pointOnB, closest.normalOnB});
        }
    }
    // Adds what movers hit during their moves, which the search above misses when the capsule has
    // moved on since. Handles are tested before the stored pointers are followed.
    for (const MoveHit& h : moveHits) {
        if (!Object::IsAlive(h.hm) || !Object::IsAlive(h.ho)) continue;
        Collider* mover = const_cast<CharacterController*>(h.mover);
        if (!IsLive(*mover) || !IsLive(*h.other) || IsTriggerShape(*h.other)) continue;
        const PairKey key = KeyOf(mover, h.other);
        if (now.contains(key)) continue;
        const auto [a, b] = Ordered(mover, h.other);
        // A move hit's normal points from the other collider toward the mover, so it is reversed
        // when the mover is b, to match the rule that it points toward a.
        AddPair(now, key, {a, b, false, h.point, a == mover ? h.normal : -h.normal});
    }
    // Emptied before the events go out, so a Move made inside a callback leaves its hits for the
    // next step.
    moveHits.clear();

    Borrowed<ContactEvent> events(eventBuffer);
    auto add = [&](EventKind kind, const PairState& pair) {
        // The handles are taken now, while both colliders are known to exist, so that Deliver can
        // later tell whether they still do.
        events->push_back({kind, pair, pair.a->GetHandle(), pair.b->GetHandle()});
    };
    for (const auto& [key, pair] : now) {
        // A new pair sends an enter. A pair whose trigger state flipped sends the old trigger's
        // exit, if it was one, then an enter of the new kind. A lasting trigger pair sends a stay,
        // and a lasting solid pair sends nothing.
        auto old = contacts.find(key);
        if (old == contacts.end()) {
            add(pair.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, pair);
        } else if (old->second.trigger != pair.trigger) {
            if (old->second.trigger) add(EventKind::TriggerExit, old->second);
            add(pair.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, pair);
        } else if (pair.trigger) {
            add(EventKind::TriggerStay, pair);
        }
    }
    for (const auto& [key, pair] : contacts) {
        if (now.contains(key)) continue;
        // A destroyed side keeps its pairs until it is released at the end of its frame.
        if (!pair.a->IsAlive() || !pair.b->IsAlive())
            AddPair(now, key, pair);
        else if (pair.trigger)
            add(EventKind::TriggerExit, pair);
    }
    // Swapped before delivery, so that callbacks which release colliders or cancel a contact
    // change the current pairs and not the old ones.
    contacts.swap(now);
    while (!now.empty())
        spareNodes.push_back(now.extract(now.begin())); // the last step's pairs, for the next step

    // Counts dispatches inside one another, as a callback may destroy a collider and so start its
    // exit calls. The freed list is emptied only when the outermost ends, since outer loops may
    // still hold those pointers.
    ++dispatchDepth;
    for (const ContactEvent& event : *events)
        Deliver(event);
    if (--dispatchDepth == 0) freed.clear();
}

// Into a node kept from an earlier step when there is one. `key` is not in `pairs` yet.
void Physics::AddPair(ContactMap& pairs, PairKey key, const PairState& pair) {
    if (spareNodes.empty()) {
        pairs.emplace(key, pair);
        return;
    }
    ContactMap::node_type node = std::move(spareNodes.back());
    spareNodes.pop_back();
    // A node's key may be changed only while it is outside a map, so key and value are set before
    // it goes in.
    node.key() = key;
    node.mapped() = pair;
    pairs.insert(std::move(node));
}

bool Physics::Freed(const Collider* collider) const {
    // Compares addresses only; the pointer may already be dangling and must not be followed.
    return std::find(freed.begin(), freed.end(), collider) != freed.end();
}

void Physics::Deliver(const ContactEvent& event) {
    if (!Object::IsAlive(event.ha) || !Object::IsAlive(event.hb)) return;
    if (Freed(event.pair.a) || Freed(event.pair.b)) return;
    Collider& a = *event.pair.a;
    Collider& b = *event.pair.b;
    // An exit goes through even when a side is off, since being switched off is what caused many
    // of them. A dropped enter also removes its pair, so the contact can enter afresh later; a
    // dropped stay keeps its pair, so the next step sends the exit.
    if (event.kind != EventKind::TriggerExit && (!IsLive(a) || !IsLive(b))) {
        // Switched off during this dispatch: the contact never began.
        if (event.kind != EventKind::TriggerStay) contacts.erase(KeyOf(&a, &b));
        return;
    }
    DeliverTo(a, b, event.kind, event.pair, true);
    // The calls for the first side may have destroyed either collider.
    if (Freed(&a) || Freed(&b)) return;
    DeliverTo(b, a, event.kind, event.pair, false);
}

void Physics::DeliverTo(Collider& self, Collider& other, EventKind kind, const PairState& pair,
                        bool selfIsA) {
    GameObject& own = self.GetGameObject();
    const Rigidbody* body = self.GetAttachedBody();
    // Null when the body sits on the collider's own object, so its components are not called
    // twice.
    GameObject* bodyObject = body && &body->GetGameObject() != &own ? &body->GetGameObject() : nullptr;
    // The stored normal points toward a and is reversed for b, so each side is given one pointing
    // from the other collider toward itself.
    const Collision collision{&other, &other.GetReportedObject(), pair.point,
                              selfIsA ? pair.normal : -pair.normal};
    for (GameObject* target : {&own, bodyObject}) {
        // A call may free either collider (and with `self`, its object and the body's, its ancestor).
        if (!target || Freed(&self) || Freed(&other)) return;
        // Receivers are copied with their handles first, because a callback may add or destroy
        // components and so upset a direct walk over the object's list.
        Borrowed<std::pair<Component*, Handle>> receivers(receiverBuffer);
        for (const auto& c : target->Components())
            receivers->emplace_back(c.get(), c->GetHandle());
        for (const auto& [receiver, handle] : *receivers) {
            // A plain variable: the lambdas below capture it, and clang 14 cannot capture a binding.
            Component* c = receiver;
            if (Freed(&self) || Freed(&other)) return;
            // Tested just before each call, since an earlier receiver may have destroyed, disabled
            // or deactivated this one.
            if (!Object::IsAlive(handle) || !c->IsEnabled() || !c->GetGameObject().IsActiveInHierarchy())
                continue;
            switch (kind) {
            case EventKind::TriggerEnter:
                GuardedCall(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
                break;
            case EventKind::TriggerStay:
                GuardedCall(c, "OnTriggerStay", [&] { c->OnTriggerStay(other); });
                break;
            case EventKind::TriggerExit:
                GuardedCall(c, "OnTriggerExit", [&] { c->OnTriggerExit(other); });
                break;
            case EventKind::CollisionEnter:
                GuardedCall(c, "OnCollisionEnter", [&] { c->OnCollisionEnter(collision); });
                break;
            }
        }
    }
}

void Physics::DropPairsOf(const Collider& collider, bool deliverExits) {
    std::erase_if(moveHits, [&](const MoveHit& h) { return h.mover == &collider || h.other == &collider; });
    // Ended trigger pairs are copied out and erased before any callback runs. A callback that
    // releases the same collider again then finds nothing to repeat, and cannot disturb the loop
    // over `contacts`. Solid pairs end silently.
    std::vector<PairState> ended;
    for (auto it = contacts.begin(); it != contacts.end();) {
        if (it->second.a == &collider || it->second.b == &collider) {
            if (it->second.trigger) ended.push_back(it->second);
            it = contacts.erase(it);
        } else {
            ++it;
        }
    }
    if (!deliverExits) return;
    ++dispatchDepth;
    for (const PairState& pair : ended) {
        // Checked before each of the two calls, as any callback may free a collider of this pair
        // or of a later one.
        if (Freed(pair.a) || Freed(pair.b)) continue;
        DeliverTo(*pair.a, *pair.b, EventKind::TriggerExit, pair, true);
        if (Freed(pair.a) || Freed(pair.b)) continue;
        DeliverTo(*pair.b, *pair.a, EventKind::TriggerExit, pair, false);
    }
    if (--dispatchDepth == 0) freed.clear();
}

// ---- Registration ----

namespace {
// Initialising these constants at start-up runs the registrations without an explicit call.
// Collider itself is abstract and is not listed.
const bool registeredBox = RegisterComponent<BoxCollider>("BoxCollider");
const bool registeredSphere = RegisterComponent<SphereCollider>("SphereCollider");
const bool registeredCapsule = RegisterComponent<CapsuleCollider>("CapsuleCollider");
const bool registeredBody = RegisterComponent<Rigidbody>("Rigidbody");
const bool registeredMover = RegisterComponent<CharacterController>("CharacterController");
} // namespace

} // namespace engine
