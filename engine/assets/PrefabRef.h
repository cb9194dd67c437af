// A designer field that holds a template (prefab) by its resource path, and instantiating one.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/assets/AssetRef.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace Engine {

class Prefab;

namespace detail {
// Does the template's root carry a component accepted by `accepts`? (Prefab.cpp)
bool PrefabRootHas(const Prefab& prefab, bool (*accepts)(const Component*));
// typeid(Prefab), taken where Prefab is complete (Prefab.cpp).
const std::type_info& PrefabType();
}  // namespace detail

// A template (prefab) whose root object carries a component T.
template <class T>
class PrefabRef {
public:
    PrefabRef() = default;
    PrefabRef(std::nullptr_t) {}
    explicit PrefabRef(std::shared_ptr<Prefab> prefab, std::string path = {})
        : _path(std::move(path)), _prefab(std::move(prefab)) {}
    static PrefabRef Load(const std::string& path);

    Prefab* get() const { return _prefab.get(); }
    explicit operator bool() const { return _prefab != nullptr; }
    const std::shared_ptr<Prefab>& shared() const { return _prefab; }
    const std::string& path() const { return _path; }

private:
    template <class M>
    friend TypeInfo MakeTypeInfo();
    std::string _path;
    std::shared_ptr<Prefab> _prefab;
};

// Builds a fresh copy of the template's tree under `parent` (a scene root when null) and
// runs its lifecycle once the whole tree exists. Null (after a logged error) on failure.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
template <class T>
T* Instantiate(const PrefabRef<T>& prefab, Transform* parent = nullptr);
template <class T>
T* Instantiate(const PrefabRef<T>& prefab, const Vector3& position, const Quaternion& rotation,
               Transform* parent = nullptr);

template <class T>
PrefabRef<T> PrefabRef<T>::Load(const std::string& path) {
    auto prefab =
        std::static_pointer_cast<Prefab>(detail::LoadAsset(detail::PrefabType(), path, nullptr));
    if (!prefab) return {};
    return PrefabRef<T>(std::move(prefab), path);
}

namespace detail {
GameObject* InstantiateTyped(const Prefab* prefab, const std::string& path, const Vector3* position,
                             const Quaternion* rotation, Transform* parent);
void LogMissingRootComponent(const std::string& path, const std::type_info& type);
template <class T>
T* RootComponent(GameObject* root, const std::string& path) {
    if (!root) return nullptr;
    T* c = root->GetComponent<T>();
    if (!c) LogMissingRootComponent(path, typeid(T));
    return c;
}
}  // namespace detail

template <class T>
T* Instantiate(const PrefabRef<T>& prefab, Transform* parent) {
    return detail::RootComponent<T>(
        detail::InstantiateTyped(prefab.get(), prefab.path(), nullptr, nullptr, parent),
        prefab.path());
}
template <class T>
T* Instantiate(const PrefabRef<T>& prefab, const Vector3& position, const Quaternion& rotation,
               Transform* parent) {
    return detail::RootComponent<T>(
        detail::InstantiateTyped(prefab.get(), prefab.path(), &position, &rotation, parent),
        prefab.path());
}

}  // namespace Engine
