// The order a camera's draws reach the GPU in, for the renderer and for whoever asks what
// will be drawn over what (the game's readability checks, tests).
//
// Opaque draws (an opaque shader in a queue below 2500) go first, by queue, then in
// whatever order changes the least GPU state: the depth buffer makes their order invisible.
// Every other draw goes by queue, then back to front by the distance of its bounds' centre
// along the camera's view axis, at full float precision, then by the order its renderers
// were made in, then by material slot. That is a total order, so it comes out the same with
// every compiler and standard library. (The renderer may batch see-through draws whose
// screen areas do not overlap out of this order, which changes no pixel.)
#pragma once
#include <cstdint>

namespace Engine {

class Camera;
class Material;
class MeshRenderer;
struct Bounds;

class DrawOrder {
public:
    // Queues from here on are drawn back to front, whatever their shader.
    static constexpr int kBackToFrontQueue = 2500;

    // True when draws of `m` are sorted back to front (blended, or in a late queue).
    static bool IsBackToFront(const Material& m);
    // The distance of `bounds`' centre in front of the camera, along its view axis.
    static float ViewDepth(const Camera& camera, const Bounds& bounds);
    // The first word of a back-to-front draw's sort key: queue, then farther first. Equal
    // keys fall back on the renderer's `creationOrder()` and the material slot.
    static uint64_t BackToFrontKey(int queue, float viewDepth);

    // True when `camera` draws material `slotA` of `a` before material `slotB` of `b`; false
    // for the same draw, for a renderer or slot with nothing to draw, and for two opaque draws
    // of one queue (their order is the renderer's to choose and shows nowhere).
    static bool DrawsBefore(const Camera& camera, const MeshRenderer& a, const MeshRenderer& b,
                            int slotA = 0, int slotB = 0);
};

}  // namespace Engine
