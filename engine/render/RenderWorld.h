// The renderers, cameras and lights that are enabled on active objects, and the visibility
// query both renderers (GL and null) build their frame from.
#pragma once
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
    static void CamerasChanged() { s().camerasSorted = false; }

    static const std::vector<MeshRenderer*>& renderers() { return s().renderers; }
    static const std::vector<Camera*>& cameras();  // ascending depth
    static const std::vector<Light*>& lights() { return s().lights; }
    static const std::vector<ParticleSystem*>& particleSystems() { return s().particleSystems; }

    // Visible renderers whose layer is in `cullingMask` and whose bounds meet `frustum`.
    // Appends to `out` (the caller reuses it, so nothing allocates once it has grown).
    static void Cull(int cullingMask, const Frustum& frustum, std::vector<MeshRenderer*>& out);
    static void Cull(const Camera& camera, std::vector<MeshRenderer*>& out);

private:
    struct State {
        std::vector<MeshRenderer*> renderers;
        std::vector<Camera*> cameras;
        std::vector<Light*> lights;
        std::vector<ParticleSystem*> particleSystems;
        bool camerasSorted = true;
    };
    static State& s() {
        static State state;
        return state;
    }
};

}  // namespace Engine
