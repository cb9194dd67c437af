// Registration of render components and the culling query.
#include "engine/render/RenderWorld.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace Engine {

void RenderWorld::Add(MeshRenderer* r) {
    if (r->_worldSlot >= 0) return;
    r->_worldSlot = static_cast<int>(s().renderers.size());
    s().renderers.push_back(r);
}

void RenderWorld::Remove(MeshRenderer* r) {
    auto& list = s().renderers;
    const int slot = r->_worldSlot;
    if (slot < 0 || static_cast<size_t>(slot) >= list.size() ||
        list[static_cast<size_t>(slot)] != r)
        return;
    // Swap with the last: O(1), and draw order comes from sorting anyway.
    list[static_cast<size_t>(slot)] = list.back();
    list[static_cast<size_t>(slot)]->_worldSlot = slot;
    list.pop_back();
    r->_worldSlot = -1;
}

void RenderWorld::Add(ParticleSystem* p) {
    if (p->_worldSlot >= 0) return;
    p->_worldSlot = static_cast<int>(s().particleSystems.size());
    s().particleSystems.push_back(p);
}

void RenderWorld::Remove(ParticleSystem* p) {
    auto& list = s().particleSystems;
    const int slot = p->_worldSlot;
    if (slot < 0 || static_cast<size_t>(slot) >= list.size() ||
        list[static_cast<size_t>(slot)] != p)
        return;
    list[static_cast<size_t>(slot)] = list.back();
    list[static_cast<size_t>(slot)]->_worldSlot = slot;
    list.pop_back();
    p->_worldSlot = -1;
}

void RenderWorld::Add(Camera* c) {
    auto& list = s().cameras;
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
    s().camerasSorted = false;
}

void RenderWorld::Remove(Camera* c) {
    std::erase(s().cameras, c);
}

void RenderWorld::Add(Light* l) {
    auto& list = s().lights;
    if (std::find(list.begin(), list.end(), l) == list.end()) list.push_back(l);
}

void RenderWorld::Remove(Light* l) {
    std::erase(s().lights, l);
}

const std::vector<Camera*>& RenderWorld::cameras() {
    auto& st = s();
    if (!st.camerasSorted) {
        std::stable_sort(st.cameras.begin(), st.cameras.end(),
                         [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
        st.camerasSorted = true;
    }
    return st.cameras;
}

void RenderWorld::Cull(int cullingMask, const Frustum& frustum, std::vector<MeshRenderer*>& out) {
    for (MeshRenderer* r : s().renderers) {
        if (!r->_mesh || r->_materials.empty()) continue;
        const int layer = r->gameObject()->layer();
        if (!(static_cast<unsigned>(cullingMask) & (1u << layer))) continue;
        if (!frustum.Intersects(r->bounds())) continue;
        out.push_back(r);
    }
}

void RenderWorld::Cull(const Camera& camera, std::vector<MeshRenderer*>& out) {
    Cull(camera.cullingMask(), camera.frustum(), out);
}

}  // namespace Engine
