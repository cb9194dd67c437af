// Designer fields of components and plain records: each type lists its fields once, next to
// its class, and scenes, templates and saved records are read and written through that list.
//
//   class BoxCollider : public Collider {
//       ...
//   private:
//       Vector3 _center{0.f};
//       DD_FIELDS(BoxCollider)               // lets the field list reach private members
//   };
//   DD_COMPONENT(BoxCollider) {              // in the .cpp, in the class's own namespace
//       f.Field("center", &BoxCollider::_center);
//   }
//   DD_ABSTRACT_COMPONENT(Player) { ... }    // fields, but no factory
//   DD_COMPONENT(CollectorPlayer) { f.Base<Player>(); f.Field("_speed", &CollectorPlayer::_speed);
//   } DD_RECORD(GameData) { f.Field("money", &GameData::money); } DD_ENUM(CameraType,
//   {{"Collector", CameraType::Collector}, {"Vacbot", CameraType::Vacbot}});
//
// Member types: bool, int, float, double, std::string, registered enums, Vector2/3/4, Color,
// Quaternion (Euler degrees in files), Ref<GameObject | Transform | component>, records,
// AssetRef<T>, PrefabRef<T>, and std::vector or std::map<std::string, …> of any of these. The
// class's own default member values are the defaults; a file states only what differs.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/PrefabRef.h"
#include "engine/assets/TypeInfo.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

// Turns C++ member types and member pointers into run-time tables that the JSON codecs can walk
// without knowing the class. A DdDescribe body fills a FieldList<T>; FieldsOf<T> runs it on first
// use and keeps the result until exit. Field asks TypeOfMember for the member's TypeInfo, which
// MakeTypeInfo builds by choosing one branch for the type and recursing into list elements and map
// values. The stored operations work on void pointers with no check, so a caller must pass the
// address of exactly the type the table was made for.
template <class T>
class FieldList;

namespace detail {

// Depends on the template parameter, so the static_assert that uses it fails only when
// MakeTypeInfo is instantiated for a type that no branch takes.
template <class>
inline constexpr bool kUnsupported = false;

template <class M>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
    using Element = E;
};
template <class M>
struct IsStringMap : std::false_type {};
// Only std::string keys match, as JSON object keys are strings: std::map<int, float> takes no
// branch of MakeTypeInfo and stops the build there.
template <class V, class C, class A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {
    using Value = V;
};
template <class M>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {
    using Target = U;
};
template <class M>
struct IsAssetRef : std::false_type {};
template <class U>
struct IsAssetRef<AssetRef<U>> : std::true_type {
    using Asset = U;
};
template <class M>
struct IsPrefabRef : std::false_type {};
template <class U>
struct IsPrefabRef<PrefabRef<U>> : std::true_type {
    using Root = U;
};

// True when a DdDescribe overload accepts FieldList<M>. The overload must be declared before the
// first use with M, because the compiler may keep the first answer for the whole translation unit.
template <class M>
concept Described = requires(FieldList<M>& f, M* p) {
    DdDescribe(f, p);
};

// A function-local static, so the table exists even when a static initialiser in another .cpp file
// is the first to ask for it.
template <class E>
std::vector<EnumEntry>& EnumTable() {
    static std::vector<EnumEntry> entries;
    return entries;
}
template <class E>
bool RegisterEnum(std::initializer_list<std::pair<const char*, E>> values) {
    auto& table = EnumTable<E>();
    // A DD_ENUM in a header runs once for each .cpp that includes it; clearing first keeps the
    // entries from piling up.
    table.clear();
    for (const auto& [name, value] : values) table.push_back({name, static_cast<long long>(value)});
    return true;
}

template <class T>
const std::vector<FieldInfo>& FieldsOf() {
    static const std::vector<FieldInfo> fields = [] {
        FieldList<T> list;
        // The null pointer only selects the overload for T. The macros leave that parameter
        // unnamed, so a body can't dereference it.
        DdDescribe(list, static_cast<T*>(nullptr));
        // `list.fields` is a member, not a local variable, so without the move the return would
        // copy the vector.
        return std::move(list.fields);
    }();
    return fields;
}

}  // namespace detail

template <class M>
TypeInfo MakeTypeInfo() {
    TypeInfo t;
    t.cppType = &typeid(M);
    if constexpr (std::is_same_v<M, bool>) {
        t.kind = FieldKind::Bool;
    } else if constexpr (std::is_same_v<M, int>) {
        t.kind = FieldKind::Int;
    } else if constexpr (std::is_same_v<M, float>) {
        t.kind = FieldKind::Float;
    } else if constexpr (std::is_same_v<M, double>) {
        t.kind = FieldKind::Double;
    } else if constexpr (std::is_same_v<M, std::string>) {
        t.kind = FieldKind::String;
    } else if constexpr (std::is_enum_v<M>) {
        t.kind = FieldKind::Enum;
        // A function and not a copy of the entries: a TypeInfo made during static initialisation
        // may come before the enum's DD_ENUM has run, and the table is then read later, when it is
        // needed.
        t.enumEntries = [](void) -> const std::vector<EnumEntry>& {
            return detail::EnumTable<M>();
        };
        t.setInteger = [](void* m, long long v) { *static_cast<M*>(m) = static_cast<M>(v); };
        t.getInteger = [](const void* m) {
            return static_cast<long long>(*static_cast<const M*>(m));
        };
    } else if constexpr (std::is_same_v<M, Vector2>) {
        t.kind = FieldKind::Vector2;
    } else if constexpr (std::is_same_v<M, Vector3>) {
        t.kind = FieldKind::Vector3;
    } else if constexpr (std::is_same_v<M, Vector4>) {
        t.kind = FieldKind::Vector4;
    } else if constexpr (std::is_same_v<M, Quaternion>) {
        t.kind = FieldKind::Quaternion;
    } else if constexpr (detail::IsRef<M>::value) {
        using U = typename detail::IsRef<M>::Target;
        static_assert(std::is_base_of_v<Object, U>, "Ref fields point at scene objects");
        t.kind = FieldKind::Reference;
        t.refType = &typeid(U);
        if constexpr (std::is_same_v<U, GameObject>) {
            t.assignRef = [](void* m, GameObject* go) {
                *static_cast<Ref<GameObject>*>(m) = Ref<GameObject>(go);
                return true;
            };
        } else if constexpr (std::is_same_v<U, Transform>) {
            t.assignRef = [](void* m, GameObject* go) {
                *static_cast<Ref<Transform>*>(m) = Ref<Transform>(go ? go->transform() : nullptr);
                return true;
            };
        } else {
            static_assert(std::is_base_of_v<Component, U>);
            t.refIsComponent = true;
            // A null object clears the reference and counts as success. An object without the
            // component also leaves the reference null but returns false, which lets
            // ResolveReferences report it.
            t.assignRef = [](void* m, GameObject* go) {
                U* c = go ? go->GetComponent<U>() : nullptr;
                *static_cast<Ref<U>*>(m) = Ref<U>(c);
                return c != nullptr || go == nullptr;
            };
            t.accepts = [](const Component* c) { return dynamic_cast<const U*>(c) != nullptr; };
        }
    } else if constexpr (detail::IsVector<M>::value) {
        using E = typename detail::IsVector<M>::Element;
        // std::vector<bool> packs its flags into bits, so `at` could not return the address of one
        // element.
        static_assert(!std::is_same_v<E, bool>, "use std::vector<int> for lists of flags");
        t.kind = FieldKind::List;
        t.element = &TypeOfMember<E>();
        t.size = [](const void* v) { return static_cast<const M*>(v)->size(); };
        t.resize = [](void* v, size_t n) { static_cast<M*>(v)->resize(n); };
        // The address is good only until the next resize, which may move the elements.
        t.at = [](void* v, size_t i) -> void* { return &(*static_cast<M*>(v))[i]; };
    } else if constexpr (detail::IsStringMap<M>::value) {
        t.kind = FieldKind::Map;
        t.element = &TypeOfMember<typename detail::IsStringMap<M>::Value>();
        t.clear = [](void* m) { static_cast<M*>(m)->clear(); };
        // Creates the entry with a default value, or returns the one already there. Map entries
        // don't move, so the address outlives later inserts.
        t.insert = [](void* m, const std::string& key) -> void* {
            return &(*static_cast<M*>(m))[key];
        };
        t.forEach = [](const void* m, void* context,
                       void (*visit)(void*, const std::string&, const void*)) {
            for (const auto& [key, value] : *static_cast<const M*>(m)) visit(context, key, &value);
        };
    } else if constexpr (detail::IsAssetRef<M>::value) {
        using U = typename detail::IsAssetRef<M>::Asset;
        t.kind = FieldKind::Asset;
        t.assetType = &typeid(U);
        t.setAsset = [](void* m, std::string path, std::shared_ptr<void> asset) {
            auto* ref = static_cast<M*>(m);
            ref->_path = std::move(path);
            // The cast from void is unchecked: the asset handed in must have been loaded as the
            // type that `assetType` names.
            ref->_asset = std::static_pointer_cast<U>(std::move(asset));
        };
        t.assetPath = [](const void* m) -> const std::string& {
            return static_cast<const M*>(m)->_path;
        };
    } else if constexpr (detail::IsPrefabRef<M>::value) {
        using U = typename detail::IsPrefabRef<M>::Root;
        static_assert(std::is_base_of_v<Component, U>);
        t.kind = FieldKind::Prefab;
        t.assetType = &detail::PrefabType();
        // Two types are kept: `assetType` is what gets loaded, `refType` is the component wanted
        // on the template's root.
        t.refType = &typeid(U);
        t.accepts = [](const Component* c) { return dynamic_cast<const U*>(c) != nullptr; };
        t.setAsset = [](void* m, std::string path, std::shared_ptr<void> asset) {
            auto* ref = static_cast<M*>(m);
            ref->_path = std::move(path);
            ref->_prefab = std::static_pointer_cast<Prefab>(std::move(asset));
        };
        t.assetPath = [](const void* m) -> const std::string& {
            return static_cast<const M*>(m)->_path;
        };
    } else if constexpr (detail::Described<M>) {
        t.kind = FieldKind::Record;
        // Stores the function without calling it. That lets a record hold a std::vector of its own
        // type: building the list's TypeInfo needs the record's, which is finished without asking
        // for the list's again.
        t.recordFields = &detail::FieldsOf<M>;
    } else {
        static_assert(detail::kUnsupported<M>,
                      "unsupported field type: add DD_FIELDS/DD_RECORD to it, or DD_ENUM");
    }
    return t;
}

// There is one TypeInfo for each type, at a fixed address, so FieldInfo and `element` can keep
// plain pointers to it.
template <class M>
const TypeInfo& TypeOfMember() {
    static const TypeInfo info = MakeTypeInfo<M>();
    return info;
}

// The field list a type's DD_COMPONENT / DD_RECORD body fills.
template <class T>
class FieldList {
public:
    // `member` may belong to a base class of T.
    template <class M, class C>
    void Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the class or a base");
        // The object arrives as a void pointer to T and must become T* before C*. With several
        // base classes the C part may lie at an offset, which a direct cast from void would miss.
        fields.push_back({std::move(name), &TypeOfMember<M>(), [member](void* o) -> void* {
                              return &(static_cast<C*>(static_cast<T*>(o))->*member);
                          }});
    }
    // A field the object cannot do without (see FieldInfo::required).
    template <class M, class C>
    void Required(std::string name, M C::*member) {
        // Field appends, so back() is the entry just added.
        Field(std::move(name), member);
        fields.back().required = true;
    }
    // A field with a rule its value must keep (see FieldInfo::usable).
    template <class M, class C>
    void Checked(std::string name, M C::*member, bool (*usable)(const M&), std::string expected) {
        Field(std::move(name), member);
        fields.back().usable = [usable](const void* m) {
            return usable(*static_cast<const M*>(m));
        };
        fields.back().expected = std::move(expected);
    }
    // The base class's fields, in its order; call it first.
    template <class B>
    void Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
        // The base's access function expects a B*, so each copy is wrapped to convert first: for
        // CollectorPlayer, T* becomes Player* and then Player's own function runs. Fields that B
        // took from its own base are already in its list and come along.
        for (const FieldInfo& f : detail::FieldsOf<B>())
            fields.push_back({f.name, f.type,
                              [inner = f.access](void* o) -> void* {
                                  return inner(static_cast<B*>(static_cast<T*>(o)));
                              },
                              f.required, f.usable, f.expected});
    }

    std::vector<FieldInfo> fields;
};

}  // namespace Engine

// Two steps, so that __COUNTER__ is expanded before the paste. With one step each use would paste
// the word itself and the names would clash.
#define DD_DETAIL_CAT2(a, b) a##b
#define DD_DETAIL_CAT(a, b) DD_DETAIL_CAT2(a, b)

// In the class body: the field list may reach private members.
#define DD_FIELDS(T) friend void DdDescribe(::Engine::FieldList<T>& f, T*);

#define DD_RECORD(T) void DdDescribe([[maybe_unused]] ::Engine::FieldList<T>& f, T*)
// Variadic because the braced list contains commas, which the preprocessor takes as argument
// separators. The variable exists only to run RegisterEnum during static initialisation.
#define DD_ENUM(E, ...)                                                      \
    [[maybe_unused]] static const bool DD_DETAIL_CAT(ddEnum_, __COUNTER__) = \
        ::Engine::detail::RegisterEnum<E>(__VA_ARGS__)
