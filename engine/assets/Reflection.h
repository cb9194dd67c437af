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
// AssetRef<T>, PrefabRef<T>, and std::vector of any of these. The class's own default
// member values are the defaults; a file states only what differs.
#pragma once
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

class Prefab;
template <class T>
class FieldList;

enum class FieldKind {
    Bool,
    Int,
    Float,
    Double,
    String,
    Enum,
    Vector2,
    Vector3,
    Vector4,  // also Color
    Quaternion,
    Reference,  // Ref<GameObject>, Ref<Transform>, Ref<component>
    List,
    Record,
    Asset,
    Prefab,
};

struct EnumEntry {
    std::string name;
    long long value;
};

struct FieldInfo;
struct TypeInfo;
template <class M>
const TypeInfo& TypeOfMember();

// How one member type is read and written; built once per type by TypeOf<M>().
struct TypeInfo {
    FieldKind kind = FieldKind::Bool;
    const std::type_info* cppType = nullptr;

    // Enum: the registered names (may be empty: numbers only) and the value as an integer.
    const std::vector<EnumEntry>& (*enumEntries)() = nullptr;
    void (*setInteger)(void* member, long long value) = nullptr;
    long long (*getInteger)(const void* member) = nullptr;

    // Reference: the referenced type (GameObject, Transform or a component class); for a
    // Prefab reference, the component its root must carry.
    const std::type_info* refType = nullptr;
    bool refIsComponent = false;
    // Points the reference at `target` (or its component of the field's type); false when
    // the object has no such component.
    bool (*assignRef)(void* member, GameObject* target) = nullptr;
    // Component references and templates: is `c` of the field's component type?
    bool (*accepts)(const Component* c) = nullptr;

    // List.
    const TypeInfo* element = nullptr;
    size_t (*size)(const void* list) = nullptr;
    void (*resize)(void* list, size_t n) = nullptr;
    void* (*at)(void* list, size_t i) = nullptr;

    // Record.
    const std::vector<FieldInfo>& (*recordFields)() = nullptr;

    // Asset and Prefab references: the asset's type (Prefab for templates), and access to
    // the reference's path and loaded asset.
    const std::type_info* assetType = nullptr;
    void (*setAsset)(void* member, std::string path, std::shared_ptr<void> asset) = nullptr;
    const std::string& (*assetPath)(const void* member) = nullptr;
};

struct FieldInfo {
    std::string name;
    const TypeInfo* type = nullptr;
    // From the object (as the registered class) to the member.
    std::function<void*(void*)> access;
    // The thing is unusable without it (a battery's collider): a file that leaves it unset, or
    // sets it to null, gets an error line; the file still loads, and the class copes without.
    bool required = false;
    // A rule the value must keep to be usable as given (a grid spacing that keeps every cell
    // at a finite place): a file that breaks it gets an error line naming the field and what
    // was expected; the file still loads, and the class falls back to the nearest usable value.
    std::function<bool(const void* member)> usable{};
    std::string expected{};
};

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

// --- decoding and encoding -------------------------------------------------------------

// A reference met while decoding, resolved once every object of the file exists.
struct PendingRef {
    void* member = nullptr;
    const TypeInfo* type = nullptr;
    std::string id;
    std::string path;  // JSON path, for errors
};

class DecodeContext {
public:
    std::string file;        // named in every error
    bool strict = true;      // unknown fields are errors (asset files) or ignored (saves)
    bool logErrors = true;   // errors go to the log as well as to `messages`
    bool loadAssets = true;  // asset fields load through Resources
    std::vector<PendingRef>* references = nullptr;  // null: reference fields are refused
    std::vector<std::string> messages;
    // Required fields left unset and values their class cannot use as given: reported, but not
    // errors of the file, which still loads.
    std::vector<std::string> unsetRequired;

    int errorCount() const { return static_cast<int>(messages.size()); }
    // "<file>: <path>: <message>"
    void Error(std::string_view path, std::string_view message);
    void UnsetRequired(std::string_view path, std::string_view message);
};

// `path` is the JSON pointer of `value` in its file; it is restored on return.
bool DecodeValue(const TypeInfo& type, void* member, const nlohmann::json& value,
                 DecodeContext& context, std::string& path);
// Decodes the keys of a JSON object into fields; keys listed in `reserved` are skipped.
// Required fields that the object leaves out or sets to null go to `unsetRequired`.
bool DecodeFields(const std::vector<FieldInfo>& fields, void* object, const nlohmann::json& value,
                  DecodeContext& context, std::string& path,
                  std::initializer_list<std::string_view> reserved = {});
void EncodeValue(const TypeInfo& type, const void* member, nlohmann::ordered_json& out);
void EncodeFields(const std::vector<FieldInfo>& fields, const void* object,
                  nlohmann::ordered_json& out);
// Does `value` leave a field unset (null, or an empty reference or path)?
bool IsUnsetValue(const nlohmann::json& value);
// Appends a key or index to a JSON pointer, escaping '~' and '/'.
void AppendPath(std::string& path, std::string_view key);
void AppendPath(std::string& path, size_t index);
// "a number", "a string", ... for messages.
std::string_view JsonTypeName(const nlohmann::json& value);

namespace detail {

template <class>
inline constexpr bool kUnsupported = false;

template <class M>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
    using Element = E;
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

template <class M>
concept Described = requires(FieldList<M>& f, M* p) {
    DdDescribe(f, p);
};

template <class E>
std::vector<EnumEntry>& EnumTable() {
    static std::vector<EnumEntry> entries;
    return entries;
}
template <class E>
bool RegisterEnum(std::initializer_list<std::pair<const char*, E>> values) {
    auto& table = EnumTable<E>();
    table.clear();
    for (const auto& [name, value] : values) table.push_back({name, static_cast<long long>(value)});
    return true;
}

template <class T>
const std::vector<FieldInfo>& FieldsOf() {
    static const std::vector<FieldInfo> fields = [] {
        FieldList<T> list;
        DdDescribe(list, static_cast<T*>(nullptr));
        return std::move(list.fields);
    }();
    return fields;
}

// Loads through Resources by type (Resources.cpp); null after logging when it cannot.
std::shared_ptr<void> LoadAsset(const std::type_info& type, const std::string& path,
                                std::string* error);
// Does the template's root carry a component accepted by `accepts`? (Prefab.cpp)
bool PrefabRootHas(const Prefab& prefab, bool (*accepts)(const Component*));
// typeid(Prefab), taken where Prefab is complete (Prefab.cpp).
const std::type_info& PrefabType();
std::string_view StripNamespace(std::string_view name);

// Restores a JSON path's length when a nested value is done.
struct PathScope {
    std::string& path;
    size_t length;
    explicit PathScope(std::string& p) : path(p), length(p.size()) {}
    ~PathScope() { path.resize(length); }
};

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
            t.assignRef = [](void* m, GameObject* go) {
                U* c = go ? go->GetComponent<U>() : nullptr;
                *static_cast<Ref<U>*>(m) = Ref<U>(c);
                return c != nullptr || go == nullptr;
            };
            t.accepts = [](const Component* c) { return dynamic_cast<const U*>(c) != nullptr; };
        }
    } else if constexpr (detail::IsVector<M>::value) {
        using E = typename detail::IsVector<M>::Element;
        static_assert(!std::is_same_v<E, bool>, "use std::vector<int> for lists of flags");
        t.kind = FieldKind::List;
        t.element = &TypeOfMember<E>();
        t.size = [](const void* v) { return static_cast<const M*>(v)->size(); };
        t.resize = [](void* v, size_t n) { static_cast<M*>(v)->resize(n); };
        t.at = [](void* v, size_t i) -> void* { return &(*static_cast<M*>(v))[i]; };
    } else if constexpr (detail::IsAssetRef<M>::value) {
        using U = typename detail::IsAssetRef<M>::Asset;
        t.kind = FieldKind::Asset;
        t.assetType = &typeid(U);
        t.setAsset = [](void* m, std::string path, std::shared_ptr<void> asset) {
            auto* ref = static_cast<M*>(m);
            ref->_path = std::move(path);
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
        t.recordFields = &detail::FieldsOf<M>;
    } else {
        static_assert(detail::kUnsupported<M>,
                      "unsupported field type: add DD_FIELDS/DD_RECORD to it, or DD_ENUM");
    }
    return t;
}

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
        fields.push_back({std::move(name), &TypeOfMember<M>(), [member](void* o) -> void* {
                              return &(static_cast<C*>(static_cast<T*>(o))->*member);
                          }});
    }
    // A field the object cannot do without (see FieldInfo::required).
    template <class M, class C>
    void Required(std::string name, M C::*member) {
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
        for (const FieldInfo& f : detail::FieldsOf<B>())
            fields.push_back({f.name, f.type,
                              [inner = f.access](void* o) -> void* {
                                  return inner(static_cast<B*>(static_cast<T*>(o)));
                              },
                              f.required, f.usable, f.expected});
    }

    std::vector<FieldInfo> fields;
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

template <class T>
AssetRef<T> AssetRef<T>::Load(const std::string& path) {
    auto asset = std::static_pointer_cast<T>(detail::LoadAsset(typeid(T), path, nullptr));
    if (!asset) return {};
    return AssetRef<T>(std::move(asset), path);
}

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

#define DD_DETAIL_CAT2(a, b) a##b
#define DD_DETAIL_CAT(a, b) DD_DETAIL_CAT2(a, b)

// In the class body: the field list may reach private members.
#define DD_FIELDS(T) friend void DdDescribe(::Engine::FieldList<T>& f, T*);

#define DD_DETAIL_COMPONENT(T, abstract)                                           \
    void DdDescribe(::Engine::FieldList<T>& f, T*);                                \
    [[maybe_unused]] static const bool DD_DETAIL_CAT(ddRegistered_, __COUNTER__) = \
        ::Engine::ComponentRegistry::Register<T>(#T, abstract);                    \
    void DdDescribe([[maybe_unused]] ::Engine::FieldList<T>& f, T*)

#define DD_COMPONENT(T) DD_DETAIL_COMPONENT(T, false)
#define DD_ABSTRACT_COMPONENT(T) DD_DETAIL_COMPONENT(T, true)
#define DD_RECORD(T) void DdDescribe([[maybe_unused]] ::Engine::FieldList<T>& f, T*)
#define DD_ENUM(E, ...)                                                      \
    [[maybe_unused]] static const bool DD_DETAIL_CAT(ddEnum_, __COUNTER__) = \
        ::Engine::detail::RegisterEnum<E>(__VA_ARGS__)
