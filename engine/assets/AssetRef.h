// A designer field that holds an asset by its resource path.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/assets/TypeInfo.h"

namespace Engine {

namespace detail {
// Loads through Resources by type (Resources.cpp); null after logging when it cannot.
std::shared_ptr<void> LoadAsset(const std::type_info& type, const std::string& path,
                                std::string* error);
}  // namespace detail

// A resource path and the asset loaded from it (through Resources). Empty when the field is
// unset; `get()` is null then.
template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::nullptr_t) {}
    explicit AssetRef(std::shared_ptr<T> asset, std::string path = {})
        : _path(std::move(path)), _asset(std::move(asset)) {}
    // Loads through Resources; empty (after a logged error) when it cannot.
    static AssetRef Load(const std::string& path);

    T* get() const { return _asset.get(); }
    T* operator->() const { return _asset.get(); }
    T& operator*() const { return *_asset; }
    explicit operator bool() const { return _asset != nullptr; }
    const std::shared_ptr<T>& shared() const { return _asset; }
    const std::string& path() const { return _path; }

private:
    template <class M>
    friend TypeInfo MakeTypeInfo();
    std::string _path;
    std::shared_ptr<T> _asset;
};

template <class T>
AssetRef<T> AssetRef<T>::Load(const std::string& path) {
    auto asset = std::static_pointer_cast<T>(detail::LoadAsset(typeid(T), path, nullptr));
    if (!asset) return {};
    return AssetRef<T>(std::move(asset), path);
}

}  // namespace Engine
