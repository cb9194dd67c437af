// The registry of the scene-wide services, keyed by the type written at the call. It belongs
// to the current engine runtime (each runtime has its own) and outlives scene loads; an entry
// whose scene object has been destroyed resolves to null rather than to a dangling pointer.
// Without a runtime nothing is registered and everything resolves to null.
#pragma once
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Object.h"

namespace Dustdash::Util::Pattern {

class ServiceLocator {
public:
    ServiceLocator() = delete;

    // Replaces whatever was stored under T; null is stored as null.
    template <class T>
    static void Register(T* service) {
        Entry e;
        e.service = const_cast<std::remove_const_t<T>*>(service);
        if constexpr (std::is_base_of_v<Engine::Object, T>) {
            if (service) e.control = static_cast<const Engine::Object*>(service)->ControlBlock();
        }
        if (Map* map = Services(true)) (*map)[std::type_index(typeid(T))] = std::move(e);
    }

    // Null when nothing (or null) is stored under T, or its object is gone; never logs.
    template <class T>
    static T* Resolve() {
        const Map* map = Services(false);
        if (!map) return nullptr;
        auto it = map->find(std::type_index(typeid(T)));
        if (it == map->end()) return nullptr;
        if (it->second.control && !it->second.control->alive) return nullptr;
        return static_cast<T*>(it->second.service);
    }

    static void Reset();

private:
    struct Entry {
        void* service = nullptr;  // always a T* of the key's T
        std::shared_ptr<Engine::detail::ObjectControl> control;
    };
    using Map = std::unordered_map<std::type_index, Entry>;
    // The current runtime's registry; null without a runtime, or when it has none yet and
    // `make` is false.
    static Map* Services(bool make);
};

}  // namespace Dustdash::Util::Pattern
