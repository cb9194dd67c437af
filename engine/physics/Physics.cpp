// Ray and sphere casts on the Bullet world, filtered per collider (layer, trigger), and the
// world's settings.
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

using namespace BulletConvert;

namespace {

// Casts rays and spheres through the Bullet world and turns the nearest accepted hit into a
// RaycastHit. A cast checks its input in Prepare, builds a filter and runs Bullet's test with a
// callback: ProxyAccepted drops whole objects early, Take keeps the nearest hit that passes, and
// Fill writes the record from it. The callback's closest fraction is shared by Bullet and Take,
// and is scaled back to a distance by the length of the cast. The settings at the end forward to
// the world; their readers answer with defaults while there is none.
struct QueryFilter {
    int layerMask;
    bool triggers;
    bool Accepts(const Collider* c) const {
        // Null is refused here, so callers can pass on what Resolve returns unchecked.
        if (!c || !c->IsAlive() || !c->isActiveAndEnabled()) return false;
        if (!triggers && c->isTrigger()) return false;
        // One bit per layer: mask 5 accepts layers 0 and 2, since 5 >> 2 is 1, but not layer 1,
        // since 5 >> 1 is 2 and its lowest bit is 0.
        return (layerMask >> c->gameObject()->layer()) & 1;
    }
};

// Objects are filtered before Bullet tests them, so the narrow phase never runs for what the
// query would throw away; a body's compound when none of its parts passes (its parts are
// then filtered one by one as they are hit).
bool ProxyAccepted(const QueryFilter& filter, const btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const btCollisionShape* shape = object->getCollisionShape();
    if (!shape || !shape->isCompound()) return filter.Accepts(PhysicsWorld::Resolve(object, -1));
    const int parts = static_cast<const btCompoundShape*>(shape)->getNumChildShapes();
    // One passing part lets the whole compound through, so Take has to filter again for the part
    // that was hit.
    for (int i = 0; i < parts; ++i)
        if (filter.Accepts(PhysicsWorld::Resolve(object, i))) return true;
    return false;
}

// Bullet uses this one field for a compound's child index and for a mesh's triangle index. A plain
// shape comes without info and gives -1.
int PartOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

// A null collider means that nothing was hit. The point is set by sweeps only; a ray's point
// follows from its distance.
struct Found {
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    int part = -1;
};

// Keeps a candidate as the best hit when it is nearer and passes the filter.
bool Take(const QueryFilter& filter, Found& found, btScalar& closest,
          const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info,
          btScalar fraction, const btVector3& normal, bool normalInWorldSpace) {
    // Bullet reports a cast that starts inside (or touching) a shape at 0: not a hit.
    if (fraction <= 0.f || fraction > closest) return false;
    // A refused part leaves the closest fraction as it was, so a cast still finds what lies behind
    // it.
    const int part = PartOf(info);
    Collider* c = PhysicsWorld::Resolve(object, part);
    if (!filter.Accepts(c)) return false;
    // This is the callback's own m_closestHitFraction, which starts at 1. Of hits reported at 0.6,
    // 0.3 and 0.5 the second one stays, as 0.5 is then too far.
    closest = fraction;
    found.collider = c;
    found.part = part;
    // A local normal only needs the object's rotation to become a world one.
    found.normal = normalInWorldSpace ? normal : object->getWorldTransform().getBasis() * normal;
    return true;
}

class RayCallback final : public btCollisionWorld::RayResultCallback {
public:
    explicit RayCallback(QueryFilter filter) : _filter(filter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ProxyAccepted(_filter, proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        // Setting m_collisionObject keeps Bullet's hasHit() true to the result; the casts here
        // read `found` instead.
        if (Take(_filter, found, m_closestHitFraction, r.m_collisionObject, r.m_localShapeInfo,
                 r.m_hitFraction, r.m_hitNormalLocal, normalInWorldSpace))
            m_collisionObject = r.m_collisionObject;
        // Bullet goes on with the returned fraction as its new limit. After a refused hit it is
        // unchanged, so the cast is not cut short.
        return m_closestHitFraction;
    }
    Found found;

private:
    QueryFilter _filter;
};

// Works like RayCallback but also keeps the contact point, which the sphere's path alone does not
// give.
class SweepCallback final : public btCollisionWorld::ConvexResultCallback {
public:
    explicit SweepCallback(QueryFilter filter) : _filter(filter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ProxyAccepted(_filter, proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        if (Take(_filter, found, m_closestHitFraction, r.m_hitCollisionObject, r.m_localShapeInfo,
                 r.m_hitFraction, r.m_hitNormalLocal, normalInWorldSpace))
            found.point = r.m_hitPointLocal;  // world space despite the name
        return m_closestHitFraction;
    }
    Found found;

private:
    QueryFilter _filter;
};

// Makes the direction a unit vector, so distances are in world units however long the caller's
// vector is: (0, 0, 5) becomes (0, 0, 1).
bool Prepare(const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& unit) {
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z))
        return false;
    const float length = glm::length(direction);
    // The negated comparisons refuse NaN as well, which a plain `<=` would let through. An
    // infinite maxDistance passes.
    if (!(length > 1e-8f) || !std::isfinite(length) || !(maxDistance > 0.f)) return false;
    unit = direction / length;
    return true;
}

// UseGlobal takes the world's setting; of the other values, only Collide includes triggers.
QueryFilter FilterFor(const PhysicsWorld& world, int layerMask, QueryTriggerInteraction q) {
    const bool triggers = q == QueryTriggerInteraction::UseGlobal
                              ? world.queriesHitTriggers()
                              : q == QueryTriggerInteraction::Collide;
    return QueryFilter{layerMask, triggers};
}

// The record of a hit; on a mesh also the triangle, its texture coordinate and its face
// normal (Bullet's normal for a scaled mesh ignores the scale).
void Fill(RaycastHit& hit, const Found& found, const Vector3& point, float distance,
          const Vector3& direction, bool faceNormal) {
    // Clears what an earlier hit left behind, such as a triangle index, when the caller reuses the
    // record.
    hit = RaycastHit{};
    hit.point = point;
    hit.distance = distance;
    hit.collider = found.collider;
    hit.transform = found.collider->transform();
    hit.rigidbody = found.collider->attachedRigidbody();
    const Vector3 n = ToVec(found.normal);
    // A zero normal cannot be normalized, so the reversed cast direction stands in for it.
    hit.normal = glm::length(n) > 0.f ? glm::normalize(n) : -direction;
    if (const auto* mesh = dynamic_cast<const MeshCollider*>(found.collider);
        mesh && found.part >= 0) {
        hit.triangleIndex = found.part;
        const Matrix4& toWorld = hit.transform->localToWorldMatrix();
        // The collider's triangles are in the object's local space, before scaling, so the world
        // point is taken back there. The 1 in w makes the translation count.
        const Vector3 local = Vector3(glm::inverse(toWorld) * Vector4(point, 1.f));
        Vector2 uv;
        if (mesh->TextureCoordAt(found.part, local, uv)) hit.textureCoord = uv;
        Vector3 a, b, c;
        // Sweeps pass false and keep Bullet's normal: a sphere can touch an edge or corner, where
        // the contact normal is not the face's.
        if (faceNormal && mesh->Triangle(found.part, a, b, c)) {
            // The corners go to world space before the cross product, so the normal is right under
            // uneven scale too.
            const Vector3 wa(toWorld * Vector4(a, 1.f)), wb(toWorld * Vector4(b, 1.f)),
                wc(toWorld * Vector4(c, 1.f));
            Vector3 face = glm::cross(wb - wa, wc - wa);
            // A triangle that the scale has flattened has no face normal; the one set above
            // remains.
            if (glm::length(face) > 0.f) {
                face = glm::normalize(face);
                hit.normal = glm::dot(face, direction) > 0.f ? -face : face;  // towards the ray
            }
        }
    }
}

}  // namespace

// Returns false without touching `hit` when there is no world, the input is unusable or nothing
// was hit.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* world = PhysicsWorld::Get();
    Vector3 dir;
    if (!world || !Prepare(origin, direction, maxDistance, dir)) return false;
    world->PrepareQuery();
    const float length = world->ReachFrom(origin, maxDistance);
    RayCallback cb(FilterFor(*world, layerMask, triggers));
    world->bullet()->rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
    if (!cb.found.collider) return false;
    // The fraction refers to the segment really tested, so it is multiplied by `length`, not
    // maxDistance: 0.25 of 40 is 10.
    const float distance = cb.m_closestHitFraction * length;
    Fill(hit, cb.found, origin + dir * distance, distance, dir, true);
    return true;
}

// Does the full cast and drops the record, so both forms agree on what counts as a hit.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hit, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers) {
    PhysicsWorld* world = PhysicsWorld::Get();
    Vector3 dir;
    // A zero, negative or NaN radius is refused before the shape is made.
    if (!world || !Prepare(origin, direction, maxDistance, dir) || !(radius > 0.f)) return false;
    world->PrepareQuery();
    const float length = world->ReachFrom(origin, maxDistance);
    btSphereShape sphere(radius);
    SweepCallback cb(FilterFor(*world, layerMask, triggers));
    const btQuaternion none(0, 0, 0, 1);
    // Both ends have the same identity rotation, so the sphere only moves and does not turn.
    world->bullet()->convexSweepTest(&sphere, btTransform(none, ToBt(origin)),
                                     btTransform(none, ToBt(origin + dir * length)), cb);
    if (!cb.found.collider) return false;
    // This is how far the centre travels, not how far away the contact is: a sphere of radius 0.5
    // sent straight at a wall 10 away gives 9.5, with the point at 10.
    const float distance = cb.m_closestHitFraction * length;
    Fill(hit, cb.found, ToVec(cb.found.point), distance, dir, false);
    return true;
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction triggers) {
    return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, triggers);
}

// --- settings ---------------------------------------------------------------------------

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // Layers run from 0 to 31, one per bit of a mask; others are reported as not ignored, and so
    // is every pair while there is no world.
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
    PhysicsWorld* w = PhysicsWorld::Existing();
    return w && !w->LayersCollide(layer1, layer2);
}

Vector3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::Existing();
    // The same kind of fallback as the other readers: callers get a usable value before a world
    // exists.
    return w ? w->gravity() : Vector3(0.f, -9.81f, 0.f);
}

void Physics::SetGravity(const Vector3& g) {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->SetGravity(g);
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* w = PhysicsWorld::Existing();
    // True without a world, so UseGlobal and this reader share one setting once there is one.
    return !w || w->queriesHitTriggers();
}

void Physics::SetQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->SetQueriesHitTriggers(hit);
}

bool Physics::autoSyncTransforms() {
    PhysicsWorld* w = PhysicsWorld::Existing();
    return !w || w->autoSyncTransforms();
}

void Physics::SetAutoSyncTransforms(bool sync) {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->SetAutoSyncTransforms(sync);
}

void Physics::SyncTransforms() {
    // Uses Existing, as without a world there is nothing to bring up to date.
    if (PhysicsWorld* w = PhysicsWorld::Existing()) w->SyncTransforms();
}

}  // namespace Engine
