// The passes of a layout rebuild over one subtree.
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// Rebuilds UI layouts at once or from a queue. MarkLayoutForRebuild climbs from a changed rect to
// its layout root and stores that root in the pending list; RebuildPending later swaps the list
// into running and rebuilds the roots in it. A rebuild walks the subtree four times: sizes are
// gathered bottom-up and applied top-down, for the width and then again for the height.
struct LayoutRebuilder::Queue : RuntimeSystem {
    explicit Queue(Runtime&) {}
    std::vector<Ref<RectTransform>> pending;
    std::vector<Ref<RectTransform>> running;
};

namespace {

bool Alive(Component* c) {
    return c->IsAlive() && c->isActiveAndEnabled();
}

// Children first, so a group reads its children's sizes after they computed them.
void CalculateInputs(Transform* t, int axis) {
    GameObject* go = t->gameObject();
    // An inactive object ends the walk for its whole subtree.
    if (!go->activeInHierarchy()) return;
    for (Transform* child : t->children()) CalculateInputs(child, axis);
    for (const auto& c : go->components()) {
        if (!Alive(c.get())) continue;
        if (auto* e = ComponentCast<ILayoutElement>(c.get())) {
            if (axis == 0)
                e->CalculateLayoutInputHorizontal();
            else
                e->CalculateLayoutInputVertical();
        }
    }
}

// Parents first; on each object its own size fitters before the controllers of its
// children.
void SetLayouts(Transform* t, int axis) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy() || !go->GetComponent<RectTransform>()) return;
    // Pass 0 runs the controllers that size their own object, pass 1 the others, so a group works
    // with the size a fitter on the same object has just set.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : go->components()) {
            if (!Alive(c.get())) continue;
            auto* ctl = ComponentCast<ILayoutController>(c.get());
            if (!ctl || ctl->controlsSelf() != (pass == 0)) continue;
            if (axis == 0)
                ctl->SetLayoutHorizontal();
            else
                ctl->SetLayoutVertical();
        }
    }
    for (Transform* child : t->children()) SetLayouts(child, axis);
}

bool IsLayoutController(GameObject* go) {
    for (const auto& c : go->components())
        if (Alive(c.get()) && ComponentCast<ILayoutController>(c.get())) return true;
    return false;
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect || !rect->IsAlive()) return;
    Transform* root = rect->transform();
    CalculateInputs(root, 0);
    SetLayouts(root, 0);
    // Has to follow the horizontal SetLayouts, so that an element can derive its height from the
    // width it was given.
    CalculateInputs(root, 1);
    SetLayouts(root, 1);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (!rect || !rect->IsAlive()) return;
    // The outermost ancestor chain of layout controllers owns the layout.
    RectTransform* root = IsLayoutController(rect->gameObject()) ? rect : nullptr;
    // Stops at the first ancestor without a live controller: a text in a row inside a column
    // yields the column, but a plain panel between text and column cuts the climb short.
    for (Transform* t = rect->transform()->parent(); t; t = t->parent()) {
        if (!IsLayoutController(t->gameObject())) break;
        if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) root = rt;
    }
    if (!root) return;
    Queue* q = Runtime::CurrentSystem<Queue>();
    if (!q) return;
    // Ten changed texts in one group cost one rebuild. The running list is not searched, so a root
    // can be queued again during its own rebuild.
    for (const auto& p : q->pending)
        if (p.get() == root) return;
    q->pending.push_back(root);
}

void LayoutRebuilder::RebuildPending() {
    Queue* q = Runtime::FindCurrentSystem<Queue>();
    if (!q || q->pending.empty()) return;
    // Swapped out: a rebuild may queue further rebuilds, which run at the next update.
    std::swap(q->running, q->pending);
    for (auto& r : q->running)
        if (RectTransform* rect = r.get()) ForceRebuildLayoutImmediate(rect);
    q->running.clear();
}

void LayoutRebuilder::Reset() {
    if (Queue* q = Runtime::FindCurrentSystem<Queue>()) {
        q->pending.clear();
        q->running.clear();
    }
}

}  // namespace Engine
