// A named node of the scene: a layer, an active flag, one transform and its components.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/reactive/Subject.h"
#include "engine/reactive/Unit.h"

namespace Engine {

class Runtime;

// `dynamic_cast<T*>(component)`, remembered. The cast walks the class hierarchy comparing type
// names as strings, yet its answer depends only on the component's dynamic type: each T keeps
// the answer for the few types it meets (per thread, as loaders may build objects off the main
// thread), so a lookup costs one comparison once a type has been seen.
template <class T>
T* ComponentCast(Component* component) {
    if (!component) return nullptr;
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;  // from the component to its T, or kNotA
    };
    constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
    constexpr size_t kEntries = 16;
    thread_local Entry cache[kEntries];
    const std::type_info* type = &typeid(*component);
    Entry& e = cache[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kEntries];
    char* base = reinterpret_cast<char*>(component);
    if (e.type != type) {
        T* cast = dynamic_cast<T*>(component);
        e.type = type;
        e.offset = cast ? reinterpret_cast<char*>(const_cast<std::remove_const_t<T>*>(cast)) - base
                        : kNotA;
        return cast;
    }
    return e.offset == kNotA ? nullptr : static_cast<T*>(static_cast<void*>(base + e.offset));
}

class GameObject final : public Object {
public:
    // A new object at the origin, under `parent` (or a root of the active scene).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    Transform* transform() const { return _transform; }
    int layer() const { return _layer; }
    void SetLayer(int layer);
    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    // The build index of the scene the object belongs to; -1 when it survives scene loads.
    int sceneIndex() const { return _sceneIndex; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Takes a component made elsewhere (the asset loader builds them by type name).
    Component* AddComponent(std::unique_ptr<Component> component) {
        return Attach(std::move(component));
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (c->IsAlive())
                if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components)
            if (c->IsAlive())
                if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : _transform->children())
            if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return;
        GetComponents(out);
        for (Transform* child : _transform->children())
            child->gameObject()->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = _transform; t; t = t->parent())
            if (auto* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    // Streams that emit once per physics step (after FixedUpdate) and once per frame after
    // every LateUpdate, while the object is active. They end with the object.
    IObservable<Unit>& FixedUpdateStream();
    IObservable<Unit>& LateUpdateStream();

    ~GameObject() override;

    // Holds the component list still while the engine walks it and calls into each
    // component: one destroyed at once meanwhile keeps its place until the last walk over the
    // object ends, so no index moves under a walk. Reads null once the object is destroyed,
    // even freed, by a callback.
    class ComponentWalk {
    public:
        explicit ComponentWalk(GameObject* go) : _object(go) {
            if (go) ++go->_walks;
        }
        ~ComponentWalk();
        ComponentWalk(const ComponentWalk&) = delete;
        ComponentWalk& operator=(const ComponentWalk&) = delete;
        GameObject* object() const { return _object.get(); }
        // The component at `i`; null past the end, or once the object is gone.
        Component* at(size_t i) const {
            GameObject* go = _object.get();
            return go && i < go->_components.size() ? go->_components[i].get() : nullptr;
        }

    private:
        Ref<GameObject> _object;
    };

private:
    friend class Runtime;
    friend class Transform;
    friend class Object;
    friend class Component;
    GameObject(std::string name, int sceneIndex);
    Component* Attach(std::unique_ptr<Component> c);
    void OnParentChanged();
    void RefreshActive(bool deliver);
    void RemoveDeadComponents();

    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    int _layer = 0;
    int _sceneIndex = 0;
    size_t _objectSlot = 0;  // index in the runtime's object list
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _building = false;          // lifecycle held back until its tree is complete
    bool _destroyScheduled = false;  // in the end-of-frame free list
    bool _hasDeadComponents = false;
    bool _freeCollected = false;  // already in this pass's free list
    int _walks = 0;               // ComponentWalks over this object in progress
    std::unique_ptr<Subject<Unit>> _fixedStream;
    std::unique_ptr<Subject<Unit>> _lateStream;
};

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}

}  // namespace Engine
