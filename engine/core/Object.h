// Base of everything in a scene, and Ref<T>: a reference that reads as null the moment
// its object is destroyed, so nothing can dangle.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/reactive/Lifetime.h"

namespace Engine {

class Object;
class GameObject;

namespace detail {
using ObjectControl = Lifetime;
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // False from the moment Destroy is called.
    bool IsAlive() const { return _control->alive; }

    // Destroy at the end of the frame; every Ref reads null at once.
    static void Destroy(Object* object);
    static void DestroyImmediate(Object* object);
    // Keep a root object (and its children) across scene loads.
    static void DontDestroyOnLoad(GameObject* object);

    const std::shared_ptr<detail::ObjectControl>& ControlBlock() const { return _control; }

protected:
    void MarkDead() { _control->alive = false; }

private:
    std::string _name;
    std::shared_ptr<detail::ObjectControl> _control;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : _ptr(p) {
        if (p) _control = static_cast<const Object*>(p)->ControlBlock();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return _control && _control->alive ? _ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    // True when the reference was set and its object has since been destroyed.
    bool IsDestroyed() const { return _control && !_control->alive; }
    void Reset() {
        _ptr = nullptr;
        _control.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* _ptr = nullptr;
    std::shared_ptr<detail::ObjectControl> _control;
};

}  // namespace Engine
