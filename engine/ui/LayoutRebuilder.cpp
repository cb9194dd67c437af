// The passes of a layout rebuild over one subtree.
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {

bool Alive(Component* c) {
    return c->IsAlive() && c->isActiveAndEnabled();
}

// Children first, so a group reads its children's sizes after they computed them.
void CalculateInputs(Transform* t, int axis) {
    GameObject* go = t->gameObject();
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
    CalculateInputs(root, 1);
    SetLayouts(root, 1);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (!rect || !rect->IsAlive()) return;
    // The outermost ancestor chain of layout controllers owns the layout.
    RectTransform* root = IsLayoutController(rect->gameObject()) ? rect : nullptr;
    for (Transform* t = rect->transform()->parent(); t; t = t->parent()) {
        if (!IsLayoutController(t->gameObject())) break;
        if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) root = rt;
    }
    if (!root) return;
    for (const auto& p : s_pending)
        if (p.get() == root) return;
    s_pending.push_back(root);
}

void LayoutRebuilder::RebuildPending() {
    if (s_pending.empty()) return;
    // Swapped out: a rebuild may queue further rebuilds, which run at the next update.
    std::swap(s_running, s_pending);
    for (auto& r : s_running)
        if (RectTransform* rt = r.get()) ForceRebuildLayoutImmediate(rt);
    s_running.clear();
}

void LayoutRebuilder::Reset() {
    s_pending.clear();
    s_running.clear();
}

}  // namespace Engine
