// Sort keys of the draws a camera makes.
#include "engine/render/DrawOrder.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <tuple>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"

namespace Engine {

namespace {

// A float's bits as an unsigned number that orders as the float does.
uint32_t OrderedBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);  // std::bit_cast is missing from the web build's library
    return (u & 0x80000000u) ? ~u : u | 0x80000000u;
}

int ClampedQueue(const Material& m) {
    return std::clamp(m.renderQueue(), 0, 4095);
}

}  // namespace

bool DrawOrder::IsBackToFront(const Material& m) {
    const auto& shader = m.shader();
    return (shader && shader->blend() != BlendMode::Opaque) || ClampedQueue(m) >= kBackToFrontQueue;
}

float DrawOrder::ViewDepth(const Camera& camera, const Bounds& bounds) {
    const Transform* t = camera.transform();
    return glm::dot(bounds.center - t->position(), t->forward());
}

uint64_t DrawOrder::BackToFrontKey(int queue, float viewDepth) {
    if (std::isnan(viewDepth)) viewDepth = 0.f;
    const uint64_t q = static_cast<uint64_t>(std::clamp(queue, 0, 4095));
    // After the queue's opaque draws; then farther first: ascending keys of the negated depth.
    return (q << 52) | (uint64_t{1} << 51) | (static_cast<uint64_t>(OrderedBits(-viewDepth)) << 19);
}

bool DrawOrder::DrawsBefore(const Camera& camera, const MeshRenderer& a, const MeshRenderer& b,
                            int slotA, int slotB) {
    const auto& ma = a.sharedMaterials();
    const auto& mb = b.sharedMaterials();
    if (slotA < 0 || slotB < 0 || static_cast<size_t>(slotA) >= ma.size() ||
        static_cast<size_t>(slotB) >= mb.size())
        return false;
    const Material* pa = ma[static_cast<size_t>(slotA)].get();
    const Material* pb = mb[static_cast<size_t>(slotB)].get();
    if (!pa || !pb || !a.mesh() || !b.mesh()) return false;
    const int qa = ClampedQueue(*pa), qb = ClampedQueue(*pb);
    const bool sortedA = IsBackToFront(*pa), sortedB = IsBackToFront(*pb);
    if (qa != qb) return qa < qb;
    if (sortedA != sortedB) return !sortedA;  // opaque draws of a queue come first
    if (!sortedA) return false;
    const uint64_t ka = BackToFrontKey(qa, ViewDepth(camera, a.bounds()));
    const uint64_t kb = BackToFrontKey(qb, ViewDepth(camera, b.bounds()));
    return std::tuple(ka, a.creationOrder(), slotA) < std::tuple(kb, b.creationOrder(), slotB);
}

}  // namespace Engine
