#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Runtime* rt = Runtime::Get();
    if (!rt) {
        Log::Error("GameObject::Create('{}') without a running engine", name);
        return nullptr;
    }
    return rt->NewObject(std::move(name), parent);
}

GameObject::GameObject(std::string name, int sceneIndex) : _sceneIndex(sceneIndex) {
    SetName(std::move(name));
    auto t = std::make_unique<Transform>();
    _transform = t.get();
    t->_gameObject = this;
    _components.push_back(std::move(t));
}

GameObject::~GameObject() {
    MarkDead();
    for (auto& c : _components) c->MarkDead();
    // Last added goes first, the transform last: a component may still reach it on its way.
    while (!_components.empty()) _components.pop_back();
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->_gameObject = this;
    _components.push_back(std::move(c));
    if (!_building && _activeInHierarchy && IsAlive()) Runtime::Get()->ActivateComponent(raw);
    return raw;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("Layer {} of '{}' is outside 0-31", layer, name());
        return;
    }
    if (_layer == layer) return;
    _layer = layer;
    _transform->NoteChange();
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActive(true);
}

void GameObject::OnParentChanged() {
    if (Transform* p = _transform->parent()) {
        std::vector<GameObject*> stack{this};
        while (!stack.empty()) {
            GameObject* go = stack.back();
            stack.pop_back();
            go->_sceneIndex = p->gameObject()->_sceneIndex;
            for (Transform* c : go->_transform->children()) stack.push_back(c->gameObject());
        }
    }
    RefreshActive(true);
}

namespace {

// Working lists of RefreshActive, kept between calls so that switching objects on and off
// (pooled objects, every frame) allocates nothing. A component's OnEnable may switch other
// objects, so each nested call takes lists of its own.
struct ActivationScratch {
    std::vector<GameObject*> changed;
    std::vector<GameObject*> stack;
    std::vector<Ref<GameObject>> refs;
};

class ScratchLease {
public:
    ScratchLease() {
        if (s_free.empty()) {
            _scratch = std::make_unique<ActivationScratch>();
        } else {
            _scratch = std::move(s_free.back());
            s_free.pop_back();
        }
    }
    ~ScratchLease() {
        _scratch->changed.clear();
        _scratch->stack.clear();
        _scratch->refs.clear();
        s_free.push_back(std::move(_scratch));
    }
    ActivationScratch& operator*() { return *_scratch; }

private:
    std::unique_ptr<ActivationScratch> _scratch;
    static inline std::vector<std::unique_ptr<ActivationScratch>> s_free;
};

}  // namespace

void GameObject::RefreshActive(bool deliver) {
    // First settle the flags of the whole subtree, then tell the components, parents first,
    // so that every OnEnable/OnDisable sees the final hierarchy.
    ScratchLease lease;
    auto& [changed, stack, refs] = *lease;
    stack.push_back(this);
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        Transform* p = go->_transform->parent();
        const bool hier = go->_activeSelf && (!p || p->gameObject()->_activeInHierarchy);
        if (hier == go->_activeInHierarchy) continue;
        go->_activeInHierarchy = hier;
        changed.push_back(go);
        const auto& kids = go->_transform->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    if (!deliver) return;
    Runtime* rt = Runtime::Get();
    refs.assign(changed.begin(), changed.end());
    for (auto& ref : refs) {
        GameObject* go = ref.get();
        if (!go || go->_building) continue;
        const bool hier = go->_activeInHierarchy;
        ComponentWalk walk(go);
        for (size_t i = 0; Component* c = walk.at(i); ++i) {
            // A callback may destroy the object or switch it back.
            if (walk.object()->_activeInHierarchy != hier) break;
            if (hier)
                rt->ActivateComponent(c);
            else
                rt->DeactivateComponent(c);
        }
    }
}

GameObject::ComponentWalk::~ComponentWalk() {
    GameObject* go = _object.get();
    if (!go) return;  // destroyed: its components go with it
    if (--go->_walks == 0 && go->_hasDeadComponents) go->RemoveDeadComponents();
}

void GameObject::RemoveDeadComponents() {
    if (_walks > 0) return;  // the last walk's end frees them
    std::erase_if(_components, [this](const std::unique_ptr<Component>& c) {
        return c.get() != _transform && !c->IsAlive();
    });
    _hasDeadComponents = false;
}

IObservable<Unit>& GameObject::FixedUpdateStream() {
    if (!_fixedStream) {
        if (!_lateStream) Runtime::Get()->RegisterStreams(this);
        _fixedStream = std::make_unique<Subject<Unit>>();
    }
    return *_fixedStream;
}

IObservable<Unit>& GameObject::LateUpdateStream() {
    if (!_lateStream) {
        if (!_fixedStream) Runtime::Get()->RegisterStreams(this);
        _lateStream = std::make_unique<Subject<Unit>>();
    }
    return *_lateStream;
}

}  // namespace Engine
