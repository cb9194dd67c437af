// The registered component classes: their names as written in files, factories and field lists.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/assets/FieldList.h"

namespace Engine {

namespace detail {
std::string_view StripNamespace(std::string_view name);
}  // namespace detail

// A registered component class.
struct ComponentType {
    std::string name;  // the class name without namespace, as written in files
    const std::type_info* type = nullptr;
    bool isAbstract = false;
    std::unique_ptr<Component> (*create)() = nullptr;     // null for abstract types
    void* (*cast)(Component* c) = nullptr;                // to the class, as its fields expect
    bool (*accepts)(const Component* c) = nullptr;        // is `c` one of these (or derived)?
    const std::vector<FieldInfo>& (*fields)() = nullptr;  // inherited fields first

    const FieldInfo* FindField(std::string_view fieldName) const;
};

class ComponentRegistry {
public:
    template <class T>
    static bool Register(std::string_view name, bool isAbstract);

    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(const std::type_info& type);
    // The registered type of the component's most derived class (null when unregistered).
    static const ComponentType* TypeOf(const Component& component);
    static std::vector<const ComponentType*> All();

private:
    static void Add(ComponentType type);
};

template <class T>
bool ComponentRegistry::Register(std::string_view name, bool isAbstract) {
    static_assert(std::is_base_of_v<Component, T>);
    ComponentType type;
    type.name = std::string(detail::StripNamespace(name));
    type.type = &typeid(T);
    type.isAbstract = isAbstract || std::is_abstract_v<T>;
    if constexpr (!std::is_abstract_v<T>) {
        static_assert(std::is_default_constructible_v<T>, "components are default-constructible");
        if (!isAbstract)
            type.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    }
    type.cast = [](Component* c) -> void* { return static_cast<T*>(c); };
    type.accepts = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    type.fields = &detail::FieldsOf<T>;
    Add(std::move(type));
    return true;
}

}  // namespace Engine

#define DD_DETAIL_COMPONENT(T, abstract)                                           \
    void DdDescribe(::Engine::FieldList<T>& f, T*);                                \
    [[maybe_unused]] static const bool DD_DETAIL_CAT(ddRegistered_, __COUNTER__) = \
        ::Engine::ComponentRegistry::Register<T>(#T, abstract);                    \
    void DdDescribe([[maybe_unused]] ::Engine::FieldList<T>& f, T*)

#define DD_COMPONENT(T) DD_DETAIL_COMPONENT(T, false)
#define DD_ABSTRACT_COMPONENT(T) DD_DETAIL_COMPONENT(T, true)
