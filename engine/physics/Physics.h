// The physics world's settings and its queries: ray and sphere casts against a layer mask.
#pragma once
#include <limits>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

// Whether a query sees trigger volumes.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class Physics {
public:
    static constexpr int AllLayers = -1;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The first collider along the ray within maxDistance whose layer is in layerMask.
    // A collider the ray starts inside is not hit.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, int layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = Infinity, int layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A sphere swept along the ray: the first collider it touches; distance is how far the
    // centre travelled, point is where the sphere touched.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                           RaycastHit& hit, float maxDistance = Infinity, int layerMask = AllLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = AllLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The layer collision matrix; every pair collides until told otherwise.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);

    // Whether queries see triggers when they do not say (true at start).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // Queries first bring moved transforms into the world (true at start); turn off to
    // have them see the world as of the last step, plus explicit SyncTransforms calls.
    static bool autoSyncTransforms();
    static void SetAutoSyncTransforms(bool sync);
    static void SyncTransforms();
};

}  // namespace Engine
