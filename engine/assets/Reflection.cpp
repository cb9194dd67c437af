// The component registry and the JSON codecs of designer fields.
#include "engine/assets/Reflection.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/assets/Prefab.h"

namespace Engine {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Owns each registered type through `types`; both maps hold plain pointers to the same heap
// objects. Growing the vector moves the unique_ptrs but not what they point to, so the pointers
// handed out by Find stay good. The `std::less<>` comparator lets a string_view be looked up
// without building a string first.
struct Registry {
    std::vector<std::unique_ptr<ComponentType>> types;
    std::map<std::string, const ComponentType*, std::less<>> byName;
    std::map<const std::type_info*, const ComponentType*> byType;
};

// A function-local static is constructed on the first call, so a registration that runs during
// another source file's static initialisation still finds a finished registry.
Registry& registry() {
    static Registry r;
    return r;
}

// Builds the hint for an unknown key, in list order: fields `size` and `center` give "expected one
// of: size, center".
std::string KnownFields(const std::vector<FieldInfo>& fields) {
    if (fields.empty()) return "expected no fields";
    std::string out = "expected one of: ";
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ", ";
        out += fields[i].name;
    }
    return out;
}

std::string KnownNames(const std::vector<EnumEntry>& entries) {
    std::string out;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i) out += ", ";
        out += '"' + entries[i].name + '"';
    }
    return out;
}

// Reports only when `ok` is false and hands `ok` back, so a caller can test and leave in one line.
// `expected` has to be a noun phrase because it is placed in "expected ..., got ...". Passing a
// literal false just reports the mismatch.
bool Expect(bool ok, const json& value, std::string_view expected, DecodeContext& context,
            const std::string& path) {
    if (!ok) context.Error(path, fmt::format("expected {}, got {}", expected, JsonTypeName(value)));
    return ok;
}

// A JSON number that fits a float (no infinities: they would poison every pose they touch).
bool FitsFloat(const json& value) {
    // The test is made on the double, before any narrowing: 1e39 is finite as a double but lies
    // above FLT_MAX (about 3.4e38). Callers check is_number() first, since get<double>() throws on
    // other kinds of value.
    const double d = value.get<double>();
    return std::isfinite(d) && std::abs(d) <= static_cast<double>(FLT_MAX);
}

// Needs room for `count` consecutive floats at `out`. The length must match exactly, neither
// shorter nor longer. Elements are stored as they pass, so a failure at index 2 leaves the first
// two already replaced; a caller that needs all or nothing reads into a local array, as the
// Quaternion case does.
bool ReadFloats(const json& value, float* out, size_t count, std::string_view expected,
                DecodeContext& context, const std::string& path) {
    if (!value.is_array() || value.size() != count) {
        context.Error(path,
                      fmt::format("expected {}, got {}", expected,
                                  value.is_array() ? fmt::format("an array of {}", value.size())
                                                   : std::string(JsonTypeName(value))));
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!value[i].is_number()) {
            context.Error(path, fmt::format("expected {}, got {} at index {}", expected,
                                            JsonTypeName(value[i]), i));
            return false;
        }
        if (!FitsFloat(value[i])) {
            context.Error(path, fmt::format("expected {}, got a number out of range at index {}",
                                            expected, i));
            return false;
        }
        out[i] = value[i].get<float>();
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
bool ParseHexColor(const std::string& text, Vector4& out) {
    // The length test also keeps `text[i + 1]` in range: 7 or 9 characters leave an even number of
    // digits after the '#'. `out` is written only once every digit has parsed, so a bad string
    // leaves it untouched.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // Alpha starts at 1 because the six-digit form never reaches channel 3. "#FF8000" gives
    // 255/255 = 1, 128/255 = about 0.502, 0 and the default 1.
    float channels[4] = {0, 0, 0, 1};
    for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        channels[c] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = Vector4(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

// Floats are written in their shortest form ("0.1", not "0.10000000149011612").
double ShortFloat(float f) {
    // JSON has no infinity or NaN, so those become 0. Any other value goes through its shortest
    // decimal text: 0.1f prints as "0.1" and is parsed back as the double 0.1, whereas a direct
    // cast would keep the float's rounding error.
    if (!std::isfinite(f)) return 0.0;
    return std::strtod(fmt::format("{}", f).c_str(), nullptr);
}

}  // namespace

// --- registry ----------------------------------------------------------------------------

const FieldInfo* ComponentType::FindField(std::string_view fieldName) const {
    // The search runs backwards; `i-- > 0` tests before it decrements, so index 0 is visited and
    // an empty list is skipped without the unsigned counter causing trouble. Null means no field
    // has that name.
    const auto& list = fields();
    // Last match wins, so a derived class may redeclare a base field's name.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i].name == fieldName) return &list[i];
    return nullptr;
}

void ComponentRegistry::Add(ComponentType type) {
    Registry& r = registry();
    // A type registered twice (or two types of one name) keeps its first entry.
    if (r.byName.count(type.name) || r.byType.count(type.type)) return;
    // The raw pointers go into the maps before ownership moves into `types`; after the move
    // `owned` is null. Moving a unique_ptr does not change the address it holds.
    auto owned = std::make_unique<ComponentType>(std::move(type));
    r.byName.emplace(owned->name, owned.get());
    r.byType.emplace(owned->type, owned.get());
    r.types.push_back(std::move(owned));
}

// Exact, case-sensitive match on the registered name; null when there is none.
const ComponentType* ComponentRegistry::Find(std::string_view name) {
    const Registry& r = registry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

// The map is keyed by the address of the type_info, so a hit is quick but a miss proves nothing
// and falls through to comparing every type. The result of that scan is not stored, so an
// unregistered type pays for it on each call.
const ComponentType* ComponentRegistry::Find(const std::type_info& type) {
    const Registry& r = registry();
    auto it = r.byType.find(&type);
    if (it != r.byType.end()) return it->second;
    // type_info objects may be duplicated across shared objects; names are not.
    for (const auto& t : r.types)
        if (*t->type == type) return t.get();
    return nullptr;
}

// Matches the exact type typeid reports, not a base class: an unregistered class derived from a
// registered one gives null rather than its base's entry.
const ComponentType* ComponentRegistry::TypeOf(const Component& component) {
    return Find(typeid(component));
}

// Returns a copy of the pointer list in registration order; types added later do not show up in
// it.
std::vector<const ComponentType*> ComponentRegistry::All() {
    std::vector<const ComponentType*> out;
    for (const auto& t : registry().types) out.push_back(t.get());
    return out;
}

namespace detail {

// Keeps what follows the last "::" and drops leading spaces, so "Game:: Coin" becomes "Coin". The
// result is a view into the argument's characters and must not outlive them.
std::string_view StripNamespace(std::string_view name) {
    const size_t colon = name.rfind("::");
    if (colon != std::string_view::npos) name.remove_prefix(colon + 2);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    return name;
}

// Called by RootComponent in PrefabRef.h when the built root lacks the wanted component. An
// unregistered type has no registered name to show, so type_info's own, implementation-defined
// name is printed instead.
void LogMissingRootComponent(const std::string& path, const std::type_info& type) {
    const ComponentType* t = ComponentRegistry::Find(type);
    Log::Error("Template '{}' has no {} component on its root", path,
               t ? t->name : std::string(type.name()));
}

}  // namespace detail

// --- paths and messages ----------------------------------------------------------------

void DecodeContext::Error(std::string_view path, std::string_view message) {
    // Gives lines such as "Levels/One.json: /objects/0/name: expected a string, got an integer".
    // An empty path means the document's root and is shown as "/".
    std::string line = fmt::format("{}: {}: {}", file.empty() ? "<text>" : file,
                                   path.empty() ? "/" : path, message);
    // Logging comes first because the next statement moves the text away. The message is collected
    // whether or not it is logged.
    if (logErrors) Log::Error(line);
    messages.push_back(std::move(line));
}

// Collected apart from `messages` and not logged, so a missing required field does not by itself
// make decoding fail; whoever owns the context decides what it means.
void DecodeContext::UnsetRequired(std::string_view path, std::string_view message) {
    unsetRequired.push_back(fmt::format("{}: {}: {}", file.empty() ? "<text>" : file,
                                        path.empty() ? "/" : path, message));
}

// Null and "" both count as no value for references, assets and required fields. The is_string()
// test must come first, since get_ref throws on a value of another type.
bool IsUnsetValue(const json& value) {
    return value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty());
}

// Escapes the key as JSON Pointer does, so a slash inside a key cannot be taken for a separator:
// "a/b~c" is appended as "/a~1b~0c". Going through the key once, character by character, keeps the
// '~' of a fresh "~1" from being escaped again.
void AppendPath(std::string& path, std::string_view key) {
    path += '/';
    for (char c : key) {
        if (c == '~')
            path += "~0";
        else if (c == '/')
            path += "~1";
        else
            path += c;
    }
}

void AppendPath(std::string& path, size_t index) {
    path += '/';
    path += std::to_string(index);
}

// The names carry their article so they fit straight after "got". The split follows how the number
// was parsed: 1 is "an integer", 1.0 is "a number".
std::string_view JsonTypeName(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "an integer";
        case json::value_t::number_float:
            return "a number";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

// --- decoding --------------------------------------------------------------------------

bool DecodeValue(const TypeInfo& type, void* member, const json& value, DecodeContext& context,
                 std::string& path) {
    // `member` must point at an object of exactly the C++ type that `type.kind` stands for, as the
    // casts below are unchecked. Lists, maps and records recurse with the same `path`, extended
    // for each step down. A mismatch is reported through `context` where it is found and comes
    // back as false.
    switch (type.kind) {
        case FieldKind::Bool:
            if (!Expect(value.is_boolean(), value, "true or false", context, path)) return false;
            *static_cast<bool*>(member) = value.get<bool>();
            return true;
        case FieldKind::Int: {
            long long v = 0;
            if (value.is_number_integer()) {
                // Non-negative numbers are parsed as unsigned. Without this test
                // 18446744073709551615 would convert to -1 and then pass the int range check
                // below.
                if (value.is_number_unsigned() && value.get<unsigned long long>() > LLONG_MAX) {
                    context.Error(path, "expected an integer, got one out of range");
                    return false;
                }
                v = value.get<long long>();
            } else if (value.is_number_float() &&
                       std::trunc(value.get<double>()) == value.get<double>() &&
                       std::abs(value.get<double>()) < 9e18) {
                // Reached for floats with a whole value, so 3.0 is taken as 3 while 2.5 is
                // refused. The 9e18 limit lies below 2^63 (about 9.22e18), which keeps the cast
                // defined.
                v = static_cast<long long>(value.get<double>());
            } else {
                Expect(false, value, "an integer", context, path);
                return false;
            }
            // A second, narrower check: 3000000000 fits a long long but not an int.
            if (v < INT_MIN || v > INT_MAX) {
                context.Error(path, fmt::format("expected an integer, got {} (out of range)", v));
                return false;
            }
            *static_cast<int*>(member) = static_cast<int>(v);
            return true;
        }
        case FieldKind::Float:
            if (!Expect(value.is_number(), value, "a number", context, path)) return false;
            if (!FitsFloat(value)) {
                context.Error(path, "expected a number, got one out of range");
                return false;
            }
            *static_cast<float*>(member) = value.get<float>();
            return true;
        case FieldKind::Double:
            // No float range check here: 1e39 is accepted for a double although a Float field
            // refuses it.
            if (!Expect(value.is_number(), value, "a number", context, path)) return false;
            *static_cast<double*>(member) = value.get<double>();
            return true;
        case FieldKind::String:
            if (!Expect(value.is_string(), value, "a string", context, path)) return false;
            *static_cast<std::string*>(member) = value.get<std::string>();
            return true;
        case FieldKind::Enum: {
            const auto& entries = type.enumEntries();
            if (value.is_string()) {
                const auto& name = value.get_ref<const std::string&>();
                for (const auto& e : entries)
                    if (e.name == name) {
                        type.setInteger(member, e.value);
                        return true;
                    }
                context.Error(
                    path,
                    entries.empty()
                        ? fmt::format("expected a number, got the name \"{}\"", name)
                        : fmt::format("expected one of {}, got \"{}\"", KnownNames(entries), name));
                return false;
            }
            if (value.is_number_integer()) {
                const long long v = value.get<long long>();
                // An enum registered without entries has nothing to check against, so any integer
                // is let through; with entries, the number must belong to one of them.
                bool known = entries.empty();
                for (const auto& e : entries) known = known || e.value == v;
                if (!known) {
                    context.Error(path, fmt::format("expected one of {} (or their numbers), got {}",
                                                    KnownNames(entries), v));
                    return false;
                }
                type.setInteger(member, v);
                return true;
            }
            Expect(false, value, "a name or a number", context, path);
            return false;
        }
        // The vector cases pass the address of the first component and let ReadFloats write
        // onwards from it, so they depend on the components lying next to each other in memory.
        case FieldKind::Vector2:
            return ReadFloats(value, &(*static_cast<Vector2*>(member))[0], 2, "[x, y]", context,
                              path);
        case FieldKind::Vector3:
            return ReadFloats(value, &(*static_cast<Vector3*>(member))[0], 3, "[x, y, z]", context,
                              path);
        case FieldKind::Vector4: {
            auto* v = static_cast<Vector4*>(member);
            // A string is read as a colour with channels from 0 to 1; an array is taken as four
            // plain floats with no such limit.
            if (value.is_string()) {
                if (ParseHexColor(value.get<std::string>(), *v)) return true;
                context.Error(path, fmt::format("expected \"#RRGGBB\" or \"#RRGGBBAA\", got \"{}\"",
                                                value.get<std::string>()));
                return false;
            }
            return ReadFloats(value, &(*v)[0], 4, "[x, y, z, w] or \"#RRGGBBAA\"", context, path);
        }
        case FieldKind::Quaternion: {
            // The angles are read into a local array, so a bad triple leaves the quaternion as it
            // was.
            float e[3];
            if (!ReadFloats(value, e, 3, "Euler angles in degrees [x, y, z]", context, path))
                return false;
            *static_cast<Quaternion*>(member) = Math::Euler(e[0], e[1], e[2]);
            return true;
        }
        case FieldKind::Reference: {
            // Checked before `context.references`, so an unset reference is accepted even in text
            // that has no objects to refer to.
            if (IsUnsetValue(value)) {
                type.assignRef(member, nullptr);
                return true;
            }
            if (!Expect(value.is_string(), value, "the id of an object in this file", context,
                        path))
                return false;
            if (!context.references) {
                context.Error(path,
                              "object references are only possible in scene and template files");
                return false;
            }
            // Only noted, not resolved: the named object may come later in the file. The entry
            // keeps the member's address, so the object being filled must stay where it is until
            // the references are assigned; the path is copied so a later error can still name this
            // spot.
            context.references->push_back({member, &type, value.get<std::string>(), path});
            return true;
        }
        case FieldKind::List: {
            if (!Expect(value.is_array(), value, "an array", context, path)) return false;
            // Sized once before any element is decoded. A reference inside an element records that
            // element's address, and growing the list step by step could move elements already
            // noted.
            type.resize(member, value.size());
            bool ok = true;
            for (size_t i = 0; i < value.size(); ++i) {
                detail::PathScope scope(path);
                AppendPath(path, i);
                // The call stands left of `&& ok` on purpose: the other way round, the first
                // failure would short-circuit the rest, and only one bad element would be reported
                // per run.
                ok = DecodeValue(*type.element, type.at(member, i), value[i], context, path) && ok;
            }
            return ok;
        }
        case FieldKind::Map: {
            if (!Expect(value.is_object(), value, "an object", context, path)) return false;
            // Entries the class put there by default are dropped, so the map ends up with just the
            // file's keys. A value that is not an object returns before this and leaves the
            // defaults alone.
            type.clear(member);
            bool ok = true;
            for (auto it = value.begin(); it != value.end(); ++it) {
                detail::PathScope scope(path);
                AppendPath(path, it.key());
                ok = DecodeValue(*type.element, type.insert(member, it.key()), it.value(), context,
                                 path) &&
                     ok;
            }
            return ok;
        }
        case FieldKind::Record:
            if (!Expect(value.is_object(), value, "an object", context, path)) return false;
            // A nested struct gets the same handling as a component: unknown keys and unset
            // required fields are reported at its own level.
            return DecodeFields(type.recordFields(), member, value, context, path);
        case FieldKind::Asset:
        case FieldKind::Prefab: {
            if (IsUnsetValue(value)) {
                type.setAsset(member, {}, nullptr);
                return true;
            }
            if (!Expect(value.is_string(), value, "a resource path", context, path)) return false;
            std::string resource = value.get<std::string>();
            std::shared_ptr<void> asset;
            // With loading off, the path is stored unverified beside a null asset.
            if (context.loadAssets) {
                std::string error;
                asset = detail::LoadAsset(*type.assetType, resource, &error);
                // Null without an error: the type's stand-in is nothing, and the field stays
                // as if unset (the load said so once).
                if (!asset && !error.empty()) {
                    context.Error(path, error);
                    return false;
                }
                // Only templates need this check: the field promises a certain component on the
                // root, so a template lacking it is refused here instead of failing when it is
                // instantiated.
                if (asset && type.kind == FieldKind::Prefab &&
                    !detail::PrefabRootHas(*static_cast<const Prefab*>(asset.get()),
                                           type.accepts)) {
                    const ComponentType* wanted = ComponentRegistry::Find(*type.refType);
                    context.Error(path,
                                  fmt::format("the template \"{}\" has no {} component on its root",
                                              resource, wanted ? wanted->name : "matching"));
                    return false;
                }
            }
            // The path is kept even when `asset` is null, so EncodeValue can write the same path
            // out again.
            type.setAsset(member, std::move(resource), std::move(asset));
            return true;
        }
    }
    return false;
}

// Walks the keys of the JSON, not the field list, so a field the file leaves out keeps its present
// value. A bad field does not stop the others: they are still decoded and written, and the result
// is false at the end. `reserved` names keys the caller deals with itself.
bool DecodeFields(const std::vector<FieldInfo>& fields, void* object, const json& value,
                  DecodeContext& context, std::string& path,
                  std::initializer_list<std::string_view> reserved) {
    if (!Expect(value.is_object(), value, "an object", context, path)) return false;
    bool ok = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string& key = it.key();
        bool skip = false;
        // Reserved keys are skipped before the lookup, so one of them wins over a registered field
        // of the same name.
        for (std::string_view r : reserved) skip = skip || r == key;
        if (skip) continue;
        const FieldInfo* field = nullptr;
        // Searches from the end like ComponentType::FindField, so a redeclared name reaches the
        // derived class's field. It is repeated here because records supply a bare field list,
        // without a ComponentType.
        for (size_t i = fields.size(); i-- > 0 && !field;)
            if (fields[i].name == key) field = &fields[i];
        detail::PathScope scope(path);
        AppendPath(path, key);
        if (!field) {
            // Outside strict mode an unknown key is passed over silently.
            if (context.strict) {
                context.Error(path, fmt::format("{} (unknown field)", KnownFields(fields)));
                ok = false;
            }
            continue;
        }
        ok = DecodeValue(*field->type, field->access(object), it.value(), context, path) && ok;
    }
    // A second pass over the fields, because a missing key never turns up in the loop above. A key
    // that is present but null or "" counts as unset too. `ok` stays as it is.
    for (const FieldInfo& field : fields) {
        if (!field.required) continue;
        auto it = value.find(field.name);
        if (it != value.end() && !IsUnsetValue(*it)) continue;
        detail::PathScope scope(path);
        AppendPath(path, field.name);
        context.UnsetRequired(path, "not set: this field is required");
    }
    return ok;
}

// --- encoding --------------------------------------------------------------------------

void EncodeValue(const TypeInfo& type, const void* member, ordered_json& out) {
    // The counterpart of DecodeValue, writing forms it can read, though not always the form the
    // file used: a Vector4 given as "#FF8000" comes out as an array of four numbers.
    switch (type.kind) {
        case FieldKind::Bool:
            out = *static_cast<const bool*>(member);
            return;
        case FieldKind::Int:
            out = *static_cast<const int*>(member);
            return;
        case FieldKind::Float:
            out = ShortFloat(*static_cast<const float*>(member));
            return;
        case FieldKind::Double: {
            const double d = *static_cast<const double*>(member);
            // JSON cannot express infinity or NaN; the library would print null, which the Double
            // case of DecodeValue refuses.
            out = std::isfinite(d) ? d : 0.0;
            return;
        }
        case FieldKind::String:
            out = *static_cast<const std::string*>(member);
            return;
        case FieldKind::Enum: {
            // When several names share a value, the first entry's name is written. A value with no
            // entry is written as its number.
            const long long v = type.getInteger(member);
            for (const auto& e : type.enumEntries())
                if (e.value == v) {
                    out = e.name;
                    return;
                }
            out = v;
            return;
        }
        case FieldKind::Vector2:
        case FieldKind::Vector3:
        case FieldKind::Vector4: {
            const size_t n = type.kind == FieldKind::Vector2   ? 2
                             : type.kind == FieldKind::Vector3 ? 3
                                                               : 4;
            const float* f = static_cast<const float*>(member);
            out = ordered_json::array();
            for (size_t i = 0; i < n; ++i) out.push_back(ShortFloat(f[i]));
            return;
        }
        case FieldKind::Quaternion: {
            // Several Euler triples describe one rotation, so the angles can differ from those
            // typed: [0, 370, 0] may come back as [0, 10, 0].
            const Vector3 e = Math::EulerAngles(*static_cast<const Quaternion*>(member));
            out = ordered_json::array({ShortFloat(e.x), ShortFloat(e.y), ShortFloat(e.z)});
            return;
        }
        case FieldKind::Reference:
            // Object references only mean something inside their scene file.
            out = nullptr;
            return;
        case FieldKind::List: {
            out = ordered_json::array();
            // `at` wants a mutable pointer; the elements are only read here.
            void* list = const_cast<void*>(member);
            for (size_t i = 0, n = type.size(member); i < n; ++i) {
                ordered_json element;
                EncodeValue(*type.element, type.at(list, i), element);
                out.push_back(std::move(element));
            }
            return;
        }
        case FieldKind::Map: {
            out = ordered_json::object();
            // Carries by hand what the lambda would otherwise capture: it has no captures and
            // receives this struct through the void pointer.
            struct Visit {
                const TypeInfo* element;
                ordered_json* out;
            } visit{type.element, &out};
            type.forEach(member, &visit, [](void* c, const std::string& key, const void* value) {
                auto* v = static_cast<Visit*>(c);
                EncodeValue(*v->element, value, (*v->out)[key]);
            });
            return;
        }
        case FieldKind::Record:
            EncodeFields(type.recordFields(), member, out);
            return;
        case FieldKind::Asset:
        case FieldKind::Prefab: {
            // The path is written, not the loaded object, so a field whose asset was never loaded
            // still survives saving. No path becomes null, which DecodeValue reads as unset.
            const std::string& p = type.assetPath(member);
            if (p.empty())
                out = nullptr;
            else
                out = p;
            return;
        }
    }
}

// Writes every field, including those still at their defaults, in list order, which ordered_json
// preserves.
void EncodeFields(const std::vector<FieldInfo>& fields, const void* object, ordered_json& out) {
    out = ordered_json::object();
    for (const FieldInfo& f : fields) {
        ordered_json value;
        EncodeValue(*f.type, f.access(const_cast<void*>(object)), value);
        // For a redeclared name the later field overwrites the earlier one's value, matching the
        // last-match rule used when decoding.
        out[f.name] = std::move(value);
    }
}

}  // namespace Engine
