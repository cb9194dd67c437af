// The renderers, cameras and lights that are enabled on active objects of the current
// runtime, and the visibility query both renderers (GL and null) build their frame from.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/Frustum.h"

namespace Engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;

class RenderWorld {
public:
    static void Add(MeshRenderer* r);
    static void Remove(MeshRenderer* r);
    static void Add(Camera* c);
    static void Remove(Camera* c);
    static void Add(Light* l);
    static void Remove(Light* l);
    static void Add(ParticleSystem* p);
    static void Remove(ParticleSystem* p);
    static void CamerasChanged();
    // 1, 2, 3... for the renderers made in the current runtime (0 without one): their
    // creation order, which settles the draw order of equal distances.
    static uint64_t CountNewRenderer();

    // Of the current runtime (empty without one).
    static const std::vector<MeshRenderer*>& renderers();
    static const std::vector<Camera*>& cameras();  // ascending depth
    static const std::vector<Light*>& lights();
    static const std::vector<ParticleSystem*>& particleSystems();

    // Visible renderers whose layer is in `cullingMask` and whose bounds meet `frustum`.
    // Appends to `out` (the caller reuses it, so nothing allocates once it has grown).
    static void Cull(int cullingMask, const Frustum& frustum, std::vector<MeshRenderer*>& out);
    static void Cull(const Camera& camera, std::vector<MeshRenderer*>& out);

    // The lists of one runtime (see RuntimeSystem).
    struct State;
};

}  // namespace Engine
