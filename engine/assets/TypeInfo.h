// How one member type is read and written (TypeInfo), and one designer field (FieldInfo):
// the description the field registry builds once per type.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace Engine {

class Component;
class GameObject;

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
    Map,  // std::map<std::string, V>: a JSON object whose keys the file chooses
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

    // List and Map (the element is the map's value type).
    const TypeInfo* element = nullptr;
    size_t (*size)(const void* list) = nullptr;
    void (*resize)(void* list, size_t n) = nullptr;
    void* (*at)(void* list, size_t i) = nullptr;
    // Map: empties it, adds a default value under `key` (returned), and visits its entries.
    void (*clear)(void* map) = nullptr;
    void* (*insert)(void* map, const std::string& key) = nullptr;
    void (*forEach)(const void* map, void* context,
                    void (*visit)(void* context, const std::string& key,
                                  const void* value)) = nullptr;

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

}  // namespace Engine
