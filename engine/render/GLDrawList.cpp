// Sorting a camera's draws and gathering them into batches.
#include "engine/render/GLDrawList.h"

#include <algorithm>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/render/BatchKey.h"
#include "engine/render/DrawOrder.h"
#include "engine/render/GLInstancing.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {

namespace {

// The screen area of a box in clip space (x and y in -1..1), a little larger than the box
// could cover; all of it when part of the box is behind the camera.
Vector4 ScreenRect(const Bounds& b, const Matrix4& viewProjection) {
    // Widens the rectangle by half a percent of the screen's width and height on each side, so
    // that boxes which barely miss each other still count as overlapping.
    constexpr float kMargin = 0.01f;
    // Starts inside out, so the first corner sets all four sides.
    Vector4 r(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
              std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest());
    // The three low bits of i pick the signs: i = 5 is +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner =
            b.center +
            b.extents * Vector3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
        const Vector4 c = viewProjection * Vector4(corner, 1.f);
        // Dividing by a w near zero or below would throw the corner far off or mirror it. The
        // rectangle returned instead reaches past the screen on all sides.
        if (c.w <= 1e-4f) return Vector4(-2.f, -2.f, 2.f, 2.f);
        const float x = c.x / c.w, y = c.y / c.w;
        r = Vector4(std::min(r.x, x), std::min(r.y, y), std::max(r.z, x), std::max(r.w, y));
    }
    return r + Vector4(-kMargin, -kMargin, kMargin, kMargin);
}

// Touching edges count as meeting, which errs towards keeping the drawing order.
bool RectsMeet(const Vector4& a, const Vector4& b) {
    return a.x <= b.z && b.x <= a.z && a.y <= b.w && b.y <= a.w;
}

bool Small(const Mesh& m) {
    return m.vertices.size() <= GLMergeBuffer::kMaxVertices;
}

}  // namespace

// Collects the items, sorts them, then cuts the sorted list into runs that PlanOpaque or
// PlanBackToFront turn into batches. Items hold plain pointers to renderers, materials, meshes and
// programs, so the lists are good only while those live and stay unchanged.
void GLDrawList::Build(const Camera& camera, const std::vector<MeshRenderer*>& visible,
                       const Matrix4& viewProjection, GLProgramCache& programs, bool batching) {
    _items.clear();
    for (MeshRenderer* r : visible) {
        const float depth = DrawOrder::ViewDepth(camera, r->bounds());
        const Matrix4& model = r->renderMatrix();
        // A negative determinant means the matrix reverses the winding of triangles. It is part of
        // the state, so mirrored and unmirrored items do not share a batch.
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.f;
        const int state = (mirrored ? kMirrored : 0) | (r->receiveShadows() ? kReceivesShadows : 0);
        const Mesh* mesh = r->mesh().get();
        const auto& materials = r->sharedMaterials();
        for (size_t slot = 0; slot < materials.size(); ++slot) {
            const Material* m = materials[slot].get();
            if (!m) continue;
            GLProgram* p = programs.For(*m);
            if (!p) continue;
            // Twelve bits, to fit above bit 52 of the key.
            const int queue = std::clamp(m->renderQueue(), 0, 4095);
            const uint64_t hash = BatchKey::Hash(*m);
            const bool backToFront = DrawOrder::IsBackToFront(*m);
            uint64_t key;
            // Queue sits at bit 52, program at 35, hash at 17, state at 15, mesh address below.
            // Several parts are cut to fit, so different values can look equal here; PlanOpaque
            // therefore compares the real ones, and a clash costs at most a longer list of
            // batches.
            if (!backToFront) {
                // Fewest state changes: queue, program, kind of material, state, mesh.
                key = (static_cast<uint64_t>(queue) << 52) |
                      ((static_cast<uint64_t>(p->id) & 0xFFFF) << 35) | ((hash & 0x3FFFF) << 17) |
                      (static_cast<uint64_t>(state) << 15) |
                      (reinterpret_cast<uintptr_t>(mesh) >> 4 & 0x7FFF);
            } else {
                key = DrawOrder::BackToFrontKey(queue, depth);
            }
            _items.push_back(
                Item{key, (r->creationOrder() << 8) | (slot & 0xFF), r, m, p, mesh, &model, hash,
                     depth, queue, state, backToFront,
                     backToFront ? ScreenRect(r->bounds(), viewProjection) : Vector4(0.f), -1});
        }
    }
    // Keys and creation order together are unique: the same order on every library.
    std::sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) {
        return a.key != b.key ? a.key < b.key : a.order < b.order;
    });

    _backToFrontArea = 0;
    for (const Item& item : _items) {
        if (!item.backToFront) continue;
        // Clamping leaves only the visible part: a box from x 1.2 to 1.5 shrinks to zero width,
        // and one behind the camera counts as the full 4.
        const Vector4 r = glm::clamp(item.rect, Vector4(-1.f), Vector4(1.f));
        _backToFrontArea += std::max(0.f, r.z - r.x) * std::max(0.f, r.w - r.y);
    }
    _members.clear();
    _batches.clear();
    const int n = static_cast<int>(_items.size());
    // Runs of one queue, opaque or back to front.
    for (int begin = 0, end; begin < n; begin = end) {
        const Item& first = _items[static_cast<size_t>(begin)];
        const bool backToFront = first.backToFront;
        for (end = begin + 1; end < n; ++end) {
            const Item& item = _items[static_cast<size_t>(end)];
            if (item.backToFront != backToFront || item.queue != first.queue) break;
        }
        if (!batching) {
            // No links are made on this path, so each chain ends at its own item.
            for (int i = begin; i < end; ++i) Emit(i, 1, _items[static_cast<size_t>(i)].mesh);
        } else if (backToFront) {
            PlanBackToFront(begin, end, programs);
        } else {
            PlanOpaque(begin, end, programs);
        }
    }
}

// The hash rules out most pairs cheaply; the full comparison then settles those whose hashes
// agree.
bool GLDrawList::Alike(const Item& a, const Item& b) const {
    return a.program == b.program && a.state == b.state &&
           (a.material == b.material ||
            (a.batchHash == b.batchHash && BatchKey::Alike(*a.material, *b.material)));
}

// Copies the chain that starts at `head` into _members, so `count` must equal the chain's length.
// A null mesh stands for mixed meshes and makes the batch a merged one.
void GLDrawList::Emit(int head, int count, const Mesh* mesh) {
    Batch b{Kind::Single, static_cast<int>(_members.size()), count};
    if (count > 1) b.kind = mesh ? Kind::Instanced : Kind::Merged;
    for (int i = head; i >= 0; i = _items[static_cast<size_t>(i)].next) _members.push_back(i);
    _batches.push_back(b);
}

void GLDrawList::PlanOpaque(int begin, int end, GLProgramCache& programs) {
    const size_t firstBatch = _batches.size();
    for (int i = begin, j; i < end; i = j) {
        Item& first = _items[static_cast<size_t>(i)];
        j = i + 1;
        // Sorting has put equal meshes and materials side by side, so a batch is simply a stretch
        // of neighbours linked in order. Without an instanced program each item goes alone.
        if (programs.Instanced(*first.program)) {
            for (; j < end; ++j) {
                const Item& item = _items[static_cast<size_t>(j)];
                if (item.mesh != first.mesh || !Alike(first, item)) break;
                _items[static_cast<size_t>(j - 1)].next = j;
            }
        }
        Emit(i, j - i, first.mesh);
    }
    // Nearest first: what is hidden behind is then not shaded (the depth test comes before
    // the shading). Ties keep the order above.
    for (size_t b = firstBatch; b < _batches.size(); ++b) {
        Batch& batch = _batches[b];
        batch.depth = std::numeric_limits<float>::max();
        for (int k = batch.first; k < batch.first + batch.count; ++k)
            batch.depth = std::min(
                batch.depth, _items[static_cast<size_t>(_members[static_cast<size_t>(k)])].depth);
    }
    // Only this run's batches are sorted, so queues keep their order. Batches point into _members
    // by index, so moving them leaves their items intact.
    std::sort(_batches.begin() + static_cast<std::ptrdiff_t>(firstBatch), _batches.end(),
              [](const Batch& a, const Batch& b) {
                  return a.depth != b.depth ? a.depth < b.depth : a.first < b.first;
              });
}

// Either the mesh is the same, whatever its size, or the slot and the item are all small. A
// 300-vertex mesh can thus join only a batch made purely of itself.
bool GLDrawList::CanJoin(const Slot& s, const Item& item, GLProgramCache& programs) const {
    const Item& head = _items[static_cast<size_t>(s.head)];
    if (!Alike(head, item) || !programs.Instanced(*head.program)) return false;
    return (s.mesh && s.mesh == item.mesh) || (s.small && Small(*item.mesh));
}

// Tests member by member instead of one enclosing rectangle, so an item lying in a gap between two
// members is still free to pass.
bool GLDrawList::Overlaps(const Slot& s, const Item& item) const {
    for (int i = s.head; i >= 0; i = _items[static_cast<size_t>(i)].next)
        if (RectsMeet(_items[static_cast<size_t>(i)].rect, item.rect)) return true;
    return false;
}

void GLDrawList::PlanBackToFront(int begin, int end, GLProgramCache& programs) {
    _slots.clear();
    for (int i = begin; i < end; ++i) {
        const Item& item = _items[static_cast<size_t>(i)];
        bool joined = false;
        // Back through the batches so far: the item may be drawn before those it does not
        // overlap, since they are farther away.
        for (size_t k = _slots.size(); k-- > 0;) {
            Slot& s = _slots[k];
            // Asked before the overlap test because the item goes behind the slot's members and is
            // blended after them anyway. With A1, B, A2 from far to near, A2 joins A1 only if it
            // does not overlap B.
            if (CanJoin(s, item, programs)) {
                _items[static_cast<size_t>(s.tail)].next = i;
                s.tail = i;
                // A slot once mixed stays mixed, and from then on takes small meshes only.
                if (s.mesh != item.mesh) s.mesh = nullptr;
                s.small = s.small && Small(*item.mesh);
                joined = true;
                break;
            }
            if (Overlaps(s, item)) break;
        }
        if (!joined) _slots.push_back(Slot{i, i, item.mesh, Small(*item.mesh)});
    }
    // Slots go out in the order they were opened, far to near; sorting them by depth as PlanOpaque
    // does would break the blending.
    for (const Slot& s : _slots) {
        int count = 0;
        for (int i = s.head; i >= 0; i = _items[static_cast<size_t>(i)].next) ++count;
        Emit(s.head, count, s.mesh);
    }
}

}  // namespace Engine
