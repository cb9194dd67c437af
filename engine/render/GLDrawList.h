// A camera's draws for the GL renderer, gathered into as few GPU calls as the picture allows.
//
// One item per visible renderer and material, sorted into DrawOrder's order. Then batches,
// each one call:
// - a run of opaque items of one mesh whose materials differ at most in their main colour
//   (BatchKey) is one instanced draw;
// - a see-through item joins an earlier batch of its kind when no batch drawn between them
//   overlaps it on screen, so the blending of every pixel stays as it was: as one more
//   instance of the batch's mesh, or, where the meshes differ and all are small (text
//   labels), merged into one mesh in world space.
// Shaders whose instanced variant does not build are drawn item by item.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class Camera;
class GLProgramCache;
class Material;
class Mesh;
class MeshRenderer;
struct GLProgram;

class GLDrawList {
public:
    struct Item {
        uint64_t key;
        uint64_t order;  // creation order of the renderer, then material slot
        MeshRenderer* renderer;
        const Material* material;
        GLProgram* program;
        const Mesh* mesh;
        const Matrix4* objectToWorld;
        uint64_t batchHash;
        float depth;  // DrawOrder::ViewDepth
        int queue;
        int state;  // kMirrored | kReceivesShadows
        bool backToFront;
        Vector4 rect;  // on screen, in clip space: min x, min y, max x, max y
        int next;      // the next item of its batch, -1 after the last
    };
    static constexpr int kMirrored = 1, kReceivesShadows = 2;

    enum class Kind { Single, Instanced, Merged };
    struct Batch {
        Kind kind;
        int first;  // items()[members()[first]] is the batch's first item
        int count;
        float depth = 0;    // the nearest of its items'
        int dataFirst = 0;  // the first instance record, or the first merged index
        int dataCount = 0;  // merged indices
    };

    // Culled renderers in, sorted items and batches out. Nothing allocates once the lists
    // have grown to what a frame needs.
    // Without `batching`, every item is a batch of its own.
    void Build(const Camera& camera, const std::vector<MeshRenderer*>& visible,
               const Matrix4& viewProjection, GLProgramCache& programs, bool batching = true);

    const std::vector<Item>& items() const { return _items; }
    // The screen area the see-through items' bounds cover, summed, in clip-space units (the
    // whole screen is 4).
    float backToFrontArea() const { return _backToFrontArea; }
    std::vector<Batch>& batches() { return _batches; }
    const std::vector<int>& members() const { return _members; }

private:
    struct Slot {
        int head, tail;
        const Mesh* mesh;  // null once meshes are mixed
        bool small;        // every member small enough to merge
    };
    bool Alike(const Item& a, const Item& b) const;
    bool CanJoin(const Slot& s, const Item& item, GLProgramCache& programs) const;
    bool Overlaps(const Slot& s, const Item& item) const;
    void PlanOpaque(int begin, int end, GLProgramCache& programs);
    void PlanBackToFront(int begin, int end, GLProgramCache& programs);
    void Emit(int head, int count, const Mesh* mesh);

    std::vector<Item> _items;
    std::vector<Slot> _slots;
    std::vector<int> _members;
    std::vector<Batch> _batches;
    float _backToFrontArea = 0;
};

}  // namespace Engine
