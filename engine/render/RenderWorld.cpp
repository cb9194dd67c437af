// Registration of render components and the culling query.
#include "engine/render/RenderWorld.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace Engine {

// Keeps, for each runtime, plain pointers to the registered render components, which it does not
// own, so a component has to be removed before it is destroyed. Renderers and particle systems
// remember their index in _worldSlot, while cameras and lights are found by searching. Cameras are
// sorted only when read after a change. Without a current runtime, registration does nothing and
// the queries see empty lists.
struct RenderWorld::State : RuntimeSystem {
    explicit State(Runtime&) {}
    std::vector<MeshRenderer*> renderers;
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<ParticleSystem*> particleSystems;
    bool camerasSorted = true;
    uint64_t renderersMade = 0;
};

namespace {
// Components register while their runtime lives; without one there is nothing to draw.
RenderWorld::State* Current() {
    return Runtime::CurrentSystem<RenderWorld::State>();
}
template <class T>
const std::vector<T*>& Empty() {
    // One lasting empty vector per type, so the accessors can return a reference even without a
    // runtime.
    static const std::vector<T*> none;
    return none;
}
}  // namespace

void RenderWorld::Add(MeshRenderer* r) {
    State* st = Current();
    // A slot of 0 or more means already registered, so a second Add changes nothing.
    if (!st || r->_worldSlot >= 0) return;
    r->_worldSlot = static_cast<int>(st->renderers.size());
    st->renderers.push_back(r);
}

void RenderWorld::Remove(MeshRenderer* r) {
    State* st = Current();
    if (!st) return;
    auto& list = st->renderers;
    const int slot = r->_worldSlot;
    // The slot may belong to another runtime's list, so the entry itself is compared before
    // anything is removed.
    if (slot < 0 || static_cast<size_t>(slot) >= list.size() ||
        list[static_cast<size_t>(slot)] != r)
        return;
    // Swap with the last: O(1), and draw order comes from sorting anyway.
    list[static_cast<size_t>(slot)] = list.back();
    // The moved renderer must learn its new index: removing A from A, B, C leaves C, B with C at
    // slot 0. When r is itself the last, this writes r's own slot, so the reset to -1 has to come
    // afterwards.
    list[static_cast<size_t>(slot)]->_worldSlot = slot;
    list.pop_back();
    r->_worldSlot = -1;
}

void RenderWorld::Add(ParticleSystem* p) {
    State* st = Current();
    if (!st || p->_worldSlot >= 0) return;
    p->_worldSlot = static_cast<int>(st->particleSystems.size());
    st->particleSystems.push_back(p);
}

void RenderWorld::Remove(ParticleSystem* p) {
    State* st = Current();
    if (!st) return;
    auto& list = st->particleSystems;
    const int slot = p->_worldSlot;
    if (slot < 0 || static_cast<size_t>(slot) >= list.size() ||
        list[static_cast<size_t>(slot)] != p)
        return;
    list[static_cast<size_t>(slot)] = list.back();
    // Same swap as for renderers, with the same need to reset p's slot last.
    list[static_cast<size_t>(slot)]->_worldSlot = slot;
    list.pop_back();
    p->_worldSlot = -1;
}

void RenderWorld::Add(Camera* c) {
    State* st = Current();
    if (!st) return;
    auto& list = st->cameras;
    // Cameras carry no slot, so a search keeps out duplicates.
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
    st->camerasSorted = false;
}

void RenderWorld::Remove(Camera* c) {
    // std::erase keeps the order of the rest, so a sorted list stays sorted and the flag can
    // stand.
    if (State* st = Current()) std::erase(st->cameras, c);
}

void RenderWorld::Add(Light* l) {
    State* st = Current();
    if (!st) return;
    auto& list = st->lights;
    if (std::find(list.begin(), list.end(), l) == list.end()) list.push_back(l);
}

void RenderWorld::Remove(Light* l) {
    if (State* st = Current()) std::erase(st->lights, l);
}

uint64_t RenderWorld::CountNewRenderer() {
    State* st = Current();
    // Removing a renderer does not lower the count, so a number is not given out twice in one
    // runtime.
    return st ? ++st->renderersMade : 0;
}

void RenderWorld::CamerasChanged() {
    // The sort order is cached, so a camera whose depth changes needs this call before the next
    // cameras().
    if (State* st = Current()) st->camerasSorted = false;
}

const std::vector<MeshRenderer*>& RenderWorld::renderers() {
    const State* st = Current();
    return st ? st->renderers : Empty<MeshRenderer>();
}

const std::vector<Light*>& RenderWorld::lights() {
    const State* st = Current();
    return st ? st->lights : Empty<Light>();
}

const std::vector<ParticleSystem*>& RenderWorld::particleSystems() {
    const State* st = Current();
    return st ? st->particleSystems : Empty<ParticleSystem>();
}

const std::vector<Camera*>& RenderWorld::cameras() {
    State* st = Current();
    if (!st) return Empty<Camera>();
    if (!st->camerasSorted) {
        // A stable sort keeps cameras of equal depth in their existing order instead of letting
        // them swap between sorts.
        std::stable_sort(st->cameras.begin(), st->cameras.end(),
                         [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
        st->camerasSorted = true;
    }
    return st->cameras;
}

void RenderWorld::Cull(int cullingMask, const Frustum& frustum, std::vector<MeshRenderer*>& out) {
    for (MeshRenderer* r : renderers()) {
        // The cheap tests come first, so bounds are only asked for when a renderer has a mesh, a
        // material and a wanted layer.
        if (!r->_mesh || r->_materials.empty()) continue;
        const int layer = r->gameObject()->layer();
        // Layer n is bit n of the mask: layer 3 tests the value 8. Layers must lie in 0 to 31 for
        // the shift to be valid, and the unsigned types keep bit 31 usable.
        if (!(static_cast<unsigned>(cullingMask) & (1u << layer))) continue;
        if (!frustum.Intersects(r->bounds())) continue;
        out.push_back(r);
    }
}

void RenderWorld::Cull(const Camera& camera, std::vector<MeshRenderer*>& out) {
    Cull(camera.cullingMask(), camera.frustum(), out);
}

}  // namespace Engine
