// Reading, checking and building templates and scene files.
#include "engine/assets/Prefab.h"

#include <map>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonText.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {

using nlohmann::json;

// Reads template and scene files into a tree of nodes, checks them, and builds game objects from
// that tree as often as asked. FromJson parses the text, and PrefabParser fills the nodes while
// decoding the fields into sample components, so that bad values show up at load. Build walks the
// nodes through PrefabBuilder, decodes the same JSON values again into the real components, and
// resolves references by id once the file's objects exist. The nodes point into `_document`, which
// must therefore stay unchanged as long as they are used. A node that instances another template
// builds that one first and applies its own changes on top.
struct Prefab::ComponentData {
    struct Assignment {
        const FieldInfo* field = nullptr;
        const json* value = nullptr;
        std::string path;
    };
    const ComponentType* type = nullptr;
    bool overrides = false;  // sets fields of the instanced root's component of this type
    int enabled = -1;        // -1: as it is
    std::vector<Assignment> fields;
};

// One object of the file. The `has` flags tell a value that was given from a default, which
// matters on an instance: "layer": 0 moves the instance to layer 0, while leaving the key out
// keeps the template's layer.
struct Prefab::Node {
    std::string name;
    std::string id;
    int layer = 0;
    bool active = true;
    bool hasName = false, hasLayer = false, hasActive = false;
    Vector3 position{0.f};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1.f};
    bool hasPosition = false, hasRotation = false, hasScale = false;
    // Shared ownership keeps the inner template, and the JSON its nodes point into, alive as long
    // as this node.
    std::shared_ptr<Prefab> instanceOf;
    std::vector<ComponentData> components;
    std::vector<Node> children;
    std::string path;
};

// Defined here because Node is complete only from this point, and destroying `_roots` needs its
// full definition.
Prefab::Prefab() = default;
Prefab::~Prefab() = default;

const std::vector<const ComponentType*>& Prefab::rootTypes() const {
    return _rootTypes;
}

namespace {

// "props/Box" gives "Box", and a path without a slash is returned whole. The loader passes paths
// without their extension, so there is none to strip.
std::string FileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

template <class List>
std::string Keys(const List& keys) {
    std::string out;
    for (std::string_view k : keys) out += (out.empty() ? "" : ", ") + std::string(k);
    return out;
}

}  // namespace

// Reads the JSON tree into nodes, checking every field against the registry by decoding it
// into a throwaway component, and every reference against the file's ids.
class PrefabParser {
public:
    // From here on, decoding a reference field adds to `_refs`. The context holds a plain pointer
    // to that member, so it must not decode references after the parser is gone.
    PrefabParser(Prefab& prefab, DecodeContext& context) : _prefab(prefab), _context(context) {
        _context.references = &_refs;
    }

    // Most errors don't stop the walk, so one run can report several. Success means no messages in
    // the context; entries in `unsetRequired` don't count against it.
    bool Run(bool scene) {
        const json& doc = *_prefab._document;
        std::string path;
        if (scene) {
            if (!doc.is_object() || !doc.contains("objects")) {
                _context.Error("/", "expected a scene: {\"objects\": [ ... ]}");
                return false;
            }
            for (auto it = doc.begin(); it != doc.end(); ++it)
                if (it.key() != "objects") {
                    std::string p;
                    AppendPath(p, it.key());
                    _context.Error(p, "expected only \"objects\" (unknown key)");
                }
            const json& objects = doc["objects"];
            AppendPath(path, "objects");
            if (!objects.is_array()) {
                _context.Error(path, fmt::format("expected an array of objects, got {}",
                                                 JsonTypeName(objects)));
                return false;
            }
            // Sized in one go before any node is parsed: `_ids` and `_nodeSamples` keep node
            // addresses, which a growing vector would invalidate.
            _prefab._roots.resize(objects.size());
            for (size_t i = 0; i < objects.size(); ++i) {
                // One path string serves the whole walk. Each scope cuts it back on exit:
                // "/objects" grows to "/objects/3", then to "/objects/3/name", and returns to
                // "/objects" for the next item.
                detail::PathScope scope(path);
                AppendPath(path, i);
                ParseNode(objects[i], path, _prefab._roots[i], false);
            }
        } else {
            _prefab._roots.resize(1);
            ParseNode(doc, path, _prefab._roots[0], true);
        }
        // Must follow the parse, which fills the root's components. Nodes that instance this
        // template read the list to tell a changed component from an added one.
        if (!_prefab._roots.empty()) _prefab._rootTypes = TypesOf(_prefab._roots[0]);
        // Comes last because a reference may name an object further down the file.
        CheckReferences();
        return _context.errorCount() == 0;
    }

private:
    // The template's types come first, then the ones this node adds. An override adds nothing, as
    // its type is already in the template's part.
    static std::vector<const ComponentType*> TypesOf(const Prefab::Node& node) {
        std::vector<const ComponentType*> types;
        if (node.instanceOf) types = node.instanceOf->rootTypes();
        for (const auto& c : node.components)
            if (!c.overrides) types.push_back(c.type);
        return types;
    }

    // Null for a type without a factory, so users of the sample lists test for it. The samples
    // live as long as the parser, and growing `_samples` moves only the owning pointers, not the
    // components.
    Component* Sample(const ComponentType* type) {
        if (!type->create) return nullptr;
        _samples.push_back(type->create());
        return _samples.back().get();
    }

    // The template is read before the components, because whether a component is added or changed
    // depends on what the template's root has. Only a value that isn't an object ends the node
    // early; other mistakes are reported and the rest is still checked.
    void ParseNode(const json& j, std::string& path, Prefab::Node& node, bool isRoot) {
        node.path = path;
        ++_prefab._objectCount;
        if (!j.is_object()) {
            _context.Error(path, fmt::format("expected an object, got {}", JsonTypeName(j)));
            return;
        }
        static constexpr std::string_view kKeys[] = {
            "name", "id", "layer", "active", "transform", "components", "children", "template"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (std::string_view k : kKeys) known = known || k == it.key();
            if (!known) {
                detail::PathScope scope(path);
                AppendPath(path, it.key());
                _context.Error(path, "expected one of: " + Keys(kKeys) + " (unknown key)");
            }
        }
        std::vector<Component*>& samples = _nodeSamples[&node];
        if (auto t = j.find("template"); t != j.end()) {
            detail::PathScope scope(path);
            AppendPath(path, "template");
            if (!t->is_string() || t->get_ref<const std::string&>().empty()) {
                _context.Error(path, fmt::format("expected a template's resource path, got {}",
                                                 JsonTypeName(*t)));
            } else {
                std::string error;
                auto nested = std::static_pointer_cast<Prefab>(
                    Resources::LoadErased(typeid(Prefab), t->get<std::string>(), &error));
                if (!nested) {
                    _context.Error(path, error);
                } else if (nested->isScene()) {
                    _context.Error(path, fmt::format("\"{}\" is a scene, not a template",
                                                     t->get<std::string>()));
                } else {
                    node.instanceOf = nested;
                    // The instance node was counted above and stands for the template's root,
                    // hence the minus one: a template of 4 objects adds 3, for 4 in all.
                    _prefab._objectCount += nested->objectCount() - 1;
                    // Same order as rootTypes(), nulls included: ParseComponent relies on
                    // samples[i] belonging to rootTypes()[i].
                    for (const ComponentType* type : nested->rootTypes())
                        samples.push_back(Sample(type));
                }
            }
        }
        // The fallback names leave `hasName` false, so an instance without a name of its own keeps
        // the one its template gives.
        if (auto n = j.find("name"); n != j.end()) {
            node.hasName = ReadString(*n, "name", path, node.name);
        } else if (isRoot) {
            node.name = FileNameOf(_prefab._path);
        } else {
            node.name = "GameObject";
        }
        if (auto id = j.find("id"); id != j.end()) {
            ReadString(*id, "id", path, node.id);
            if (node.id.empty()) {
                detail::PathScope scope(path);
                AppendPath(path, "id");
                _context.Error(path, "expected a non-empty id");
            }
        }
        if (auto l = j.find("layer"); l != j.end()) {
            detail::PathScope scope(path);
            AppendPath(path, "layer");
            // 0 and 31 pass; -1, 32 and 3.0 are refused, the last because JSON reads it as a
            // floating-point number.
            if (!l->is_number_integer() || l->get<long long>() < 0 || l->get<long long>() > 31)
                _context.Error(path,
                               fmt::format("expected a layer number 0-31, got {}", l->dump()));
            else
                node.layer = l->get<int>(), node.hasLayer = true;
        }
        if (auto a = j.find("active"); a != j.end()) {
            detail::PathScope scope(path);
            AppendPath(path, "active");
            if (!a->is_boolean())
                _context.Error(path,
                               fmt::format("expected true or false, got {}", JsonTypeName(*a)));
            else
                node.active = a->get<bool>(), node.hasActive = true;
        }
        if (auto t = j.find("transform"); t != j.end()) {
            detail::PathScope scope(path);
            AppendPath(path, "transform");
            ParseTransform(*t, path, node);
        }
        if (auto c = j.find("components"); c != j.end()) {
            detail::PathScope scope(path);
            AppendPath(path, "components");
            if (!c->is_array()) {
                _context.Error(
                    path, fmt::format("expected an array of components, got {}", JsonTypeName(*c)));
            } else {
                for (size_t i = 0; i < c->size(); ++i) {
                    detail::PathScope item(path);
                    AppendPath(path, i);
                    ParseComponent((*c)[i], path, node, samples);
                }
            }
        }
        if (auto ch = j.find("children"); ch != j.end()) {
            detail::PathScope scope(path);
            AppendPath(path, "children");
            if (!ch->is_array()) {
                _context.Error(
                    path, fmt::format("expected an array of objects, got {}", JsonTypeName(*ch)));
            } else {
                // Sized once, as for the roots, because the children's addresses are kept.
                node.children.resize(ch->size());
                for (size_t i = 0; i < ch->size(); ++i) {
                    detail::PathScope item(path);
                    AppendPath(path, i);
                    ParseNode((*ch)[i], path, node.children[i], false);
                }
            }
        }
        // Runs after the children, so when a child and its parent share an id, the parent is the
        // one reported. emplace keeps the first holder. Ids inside an instanced template belong to
        // that file and are not entered here.
        if (!node.id.empty()) {
            auto [it, fresh] = _ids.emplace(node.id, &node);
            if (!fresh) {
                std::string p = path;
                AppendPath(p, "id");
                _context.Error(p, fmt::format("the id \"{}\" is already used at {}", node.id,
                                              it->second->path.empty() ? "/" : it->second->path));
            }
        }
    }

    // On failure `out` keeps its value, so a bad name leaves the node's name empty and `hasName`
    // false.
    bool ReadString(const json& v, std::string_view key, std::string& path, std::string& out) {
        detail::PathScope scope(path);
        AppendPath(path, key);
        if (!v.is_string()) {
            _context.Error(path, fmt::format("expected a string, got {}", JsonTypeName(v)));
            return false;
        }
        out = v.get<std::string>();
        return true;
    }

    void ParseTransform(const json& t, std::string& path, Prefab::Node& node) {
        if (!t.is_object()) {
            _context.Error(path, fmt::format("expected an object, got {}", JsonTypeName(t)));
            return;
        }
        for (auto it = t.begin(); it != t.end(); ++it) {
            detail::PathScope scope(path);
            AppendPath(path, it.key());
            if (it.key() == "position") {
                // The flag is set only when the value decodes, and ApplyPose skips whatever is
                // unflagged.
                node.hasPosition =
                    DecodeValue(TypeOfMember<Vector3>(), &node.position, *it, _context, path);
            } else if (it.key() == "rotation") {
                node.hasRotation =
                    DecodeValue(TypeOfMember<Quaternion>(), &node.rotation, *it, _context, path);
            } else if (it.key() == "scale") {
                // A single number scales all three axes: 2 gives (2, 2, 2).
                if (it->is_number()) {
                    float uniform = 1.f;
                    node.hasScale =
                        DecodeValue(TypeOfMember<float>(), &uniform, *it, _context, path);
                    node.scale = Vector3(uniform);
                } else {
                    node.hasScale =
                        DecodeValue(TypeOfMember<Vector3>(), &node.scale, *it, _context, path);
                }
            } else {
                _context.Error(path, "expected one of: position, rotation, scale (unknown key)");
            }
        }
    }

    // Decides whether the entry adds a component or changes one of the template's, decodes its
    // fields into a sample, and records the good ones for the builder. An unknown or abstract type
    // records nothing.
    void ParseComponent(const json& c, std::string& path, Prefab::Node& node,
                        std::vector<Component*>& samples) {
        if (!c.is_object()) {
            _context.Error(path,
                           fmt::format("expected a component object, got {}", JsonTypeName(c)));
            return;
        }
        auto t = c.find("type");
        if (t == c.end() || !t->is_string()) {
            std::string p = path;
            AppendPath(p, "type");
            _context.Error(p, t == c.end()
                                  ? std::string("expected the component's type name")
                                  : fmt::format("expected a type name, got {}", JsonTypeName(*t)));
            return;
        }
        const std::string& typeName = t->get_ref<const std::string&>();
        const ComponentType* type = ComponentRegistry::Find(typeName);
        if (!type) {
            std::string p = path;
            AppendPath(p, "type");
            _context.Error(p, fmt::format("unknown component type \"{}\"", typeName));
            return;
        }
        Prefab::ComponentData data;
        data.type = type;
        Component* target = nullptr;
        // On an instance, a type the template's root already has means "change its fields".
        if (node.instanceOf) {
            const auto& rootTypes = node.instanceOf->rootTypes();
            // The first match wins, as in BuildNode. `accepts` also takes derived classes, so
            // "Player" can change the fields of a CollectorPlayer on the template's root. This
            // search has to precede the abstract check, since an abstract name is fine for
            // changing but not for adding.
            for (size_t i = 0; i < rootTypes.size() && !target; ++i)
                if (samples[i] && type->accepts(samples[i])) target = samples[i];
            data.overrides = target != nullptr;
        }
        if (!target) {
            if (type->isAbstract) {
                std::string p = path;
                AppendPath(p, "type");
                _context.Error(
                    p, fmt::format("\"{}\" is abstract: name one of its concrete types", typeName));
                return;
            }
            // The type isn't abstract, so Register gave it a factory and the sample is not null.
            // Listing it lets references to this new component pass CheckReferences.
            target = Sample(type);
            samples.push_back(target);
        }
        if (auto e = c.find("enabled"); e != c.end()) {
            if (!e->is_boolean()) {
                std::string p = path;
                AppendPath(p, "enabled");
                _context.Error(p, fmt::format("expected true or false, got {}", JsonTypeName(*e)));
            } else {
                data.enabled = e->get<bool>() ? 1 : 0;
            }
        }
        // The fields expect a pointer to the class named in the file, which may be a base of the
        // sample's own class.
        void* object = type->cast(target);
        for (auto it = c.begin(); it != c.end(); ++it) {
            if (it.key() == "type" || it.key() == "enabled") continue;
            detail::PathScope scope(path);
            AppendPath(path, it.key());
            const FieldInfo* field = type->FindField(it.key());
            if (!field) {
                std::string known;
                for (const auto& f : type->fields()) known += (known.empty() ? "" : ", ") + f.name;
                _context.Error(path, fmt::format("{} (unknown field of {})",
                                                 known.empty() ? std::string("expected no fields")
                                                               : "expected one of: " + known,
                                                 typeName));
                continue;
            }
            if (!DecodeValue(*field->type, field->access(object), *it, _context, path)) continue;
            // `it` points into the prefab's document, so the address outlives the parser. The path
            // is copied because the shared string changes with the next key.
            data.fields.push_back({field, &*it, path});
            // Judged on the decoded value in the sample. The assignment is already recorded, so
            // the value still reaches the component, and the file still loads.
            if (field->usable && !field->usable(field->access(object)))
                _context.UnsetRequired(path, fmt::format("unusable value: expected {}; {} uses the "
                                                         "nearest usable one",
                                                         field->expected, typeName));
        }
        // A component the file adds must set its required fields; one it changes on an
        // instance has them from its template, and must not clear them.
        for (const FieldInfo& field : type->fields()) {
            if (!field.required) continue;
            auto it = c.find(field.name);
            // With the key missing, an override is skipped and an added component is reported.
            // With the key present, a set value is skipped and an unset one, such as null, is
            // reported in both cases.
            if (it == c.end() ? data.overrides : !IsUnsetValue(*it)) continue;
            detail::PathScope scope(path);
            AppendPath(path, field.name);
            _context.UnsetRequired(path, fmt::format("not set: {} needs it", typeName));
        }
        node.components.push_back(std::move(data));
    }

    // A reference to a GameObject or Transform needs only a known id. A component reference also
    // needs a sample on that node which its type accepts, whether from the template or added in
    // this file.
    void CheckReferences() {
        for (const PendingRef& ref : _refs) {
            auto it = _ids.find(ref.id);
            if (it == _ids.end()) {
                _context.Error(ref.path,
                               fmt::format("no object has the id \"{}\" in this file", ref.id));
                continue;
            }
            if (!ref.type->refIsComponent) continue;
            bool found = false;
            for (Component* c : _nodeSamples[it->second])
                found = found || (c && ref.type->accepts(c));
            if (!found) {
                // An unregistered class has no name for files, so the message falls back to the
                // compiler's name for it.
                const ComponentType* wanted = ComponentRegistry::Find(*ref.type->refType);
                _context.Error(
                    ref.path,
                    fmt::format("the object \"{}\" has no {} component", ref.id,
                                wanted ? wanted->name : std::string(ref.type->refType->name())));
            }
        }
    }

    Prefab& _prefab;
    DecodeContext& _context;
    // Their `member` pointers aim into the samples and are not used; the builder collects fresh
    // ones that aim into live components.
    std::vector<PendingRef> _refs;
    std::map<std::string, const Prefab::Node*, std::less<>> _ids;
    // For each node, samples of the components it will have, the template's first. Plain pointers;
    // `_samples` owns the components.
    std::map<const Prefab::Node*, std::vector<Component*>> _nodeSamples;
    std::vector<std::unique_ptr<Component>> _samples;
};

// Returns null on any error, with the messages left in `context`. `path` names the prefab and its
// root object, while `context.file` is what the messages show.
std::shared_ptr<Prefab> Prefab::FromJson(std::string_view text, const std::string& path,
                                         DecodeContext& context) {
    auto prefab = std::make_shared<Prefab>();
    prefab->_path = path;
    prefab->_document = std::make_unique<json>();
    std::string error;
    if (!JsonText::Parse(text, context.file, *prefab->_document, error)) {
        // Added directly and not through Error, because JsonText has already put the file name in
        // front.
        context.messages.push_back(error);
        if (context.logErrors) Log::Error(error);
        return nullptr;
    }
    // A scene file is the one kind whose top level lists objects.
    prefab->_scene = prefab->_document->is_object() && prefab->_document->contains("objects");
    PrefabParser parser(*prefab, context);
    if (!parser.Run(prefab->_scene)) return nullptr;
    return prefab;
}

// --- building ----------------------------------------------------------------------------

namespace {

// The ids and open references of one file being built. Each instanced template gets its own scope,
// so two instances of it, or an outer object with the same id, don't collide. The keys view the
// ids stored in the nodes, which outlive the build.
struct BuildScope {
    std::unordered_map<std::string_view, GameObject*> ids;
    std::vector<PendingRef> refs;
};

// Skips what the file left out, so an instance keeps that part of its template's pose.
void ApplyPose(const Prefab::Node& node, Transform* t) {
    if (node.hasPosition) t->SetLocalPosition(node.position);
    if (node.hasRotation) t->SetLocalRotation(node.rotation);
    if (node.hasScale) t->SetLocalScale(node.scale);
}

// Must run after the file's objects are built, as a reference may point at a later one. A failed
// reference is reported and the others are still assigned.
void ResolveReferences(BuildScope& scope, DecodeContext& context) {
    for (const PendingRef& ref : scope.refs) {
        auto it = scope.ids.find(ref.id);
        GameObject* target = it == scope.ids.end() ? nullptr : it->second;
        if (!target || !ref.type->assignRef(ref.member, target))
            context.Error(ref.path,
                          fmt::format("the reference to \"{}\" can't be resolved", ref.id));
    }
}

}  // namespace

class PrefabBuilder {
public:
    // Creates the object, then its components, then its children, which need the parent's
    // transform to attach to. References are only collected here; the caller resolves them.
    static GameObject* BuildNode(const Prefab& prefab, const Prefab::Node& node, Transform* parent,
                                 BuildScope& scope, DecodeContext& context) {
        GameObject* go = nullptr;
        if (node.instanceOf) {
            const Prefab& inner = *node.instanceOf;
            DecodeContext innerContext;
            innerContext.file = context.file;
            BuildScope innerScope;
            innerContext.references = &innerScope.refs;
            // A template has exactly one root, and the parser refuses scenes here, so index 0 is
            // the whole template.
            go = BuildNode(inner, inner._roots[0], parent, innerScope, innerContext);
            // The template's own references are set before this node's fields are decoded. An
            // override of the same reference is resolved later with the outer file and so wins;
            // the other way round the template would overwrite it.
            ResolveReferences(innerScope, innerContext);
            // Moved over without calling Error, which would log them a second time.
            for (auto& m : innerContext.messages) context.messages.push_back(std::move(m));
            if (node.hasName) go->SetName(node.name);
            if (node.hasLayer) go->SetLayer(node.layer);
            if (node.hasActive) go->SetActive(node.active);
            ApplyPose(node, go->transform());
        } else {
            go = GameObject::Create(node.name, parent);
            if (node.layer) go->SetLayer(node.layer);
            if (!node.active) go->SetActive(false);
            ApplyPose(node, go->transform());
        }
        // For an instance this is the template's root, so an outer reference can reach that object
        // but not those below it.
        if (!node.id.empty()) scope.ids[node.id] = go;
        std::string path;
        for (const auto& data : node.components) {
            Component* c = nullptr;
            if (data.overrides) {
                // Takes the first live component that matches. If there is none, the override is
                // dropped without an error.
                for (const auto& existing : go->components())
                    if (existing->IsAlive() && data.type->accepts(existing.get())) {
                        c = existing.get();
                        break;
                    }
            } else {
                c = go->AddComponent(data.type->create());
            }
            if (!c) continue;
            if (data.enabled >= 0) c->SetEnabled(data.enabled == 1);
            void* object = data.type->cast(c);
            for (const auto& a : data.fields) {
                // DecodeValue changes the path while it works, so it gets a copy and the stored
                // one stays intact for the next build.
                path = a.path;
                DecodeValue(*a.field->type, a.field->access(object), *a.value, context, path);
            }
        }
        // On an instance these children join the ones the template has already built under the
        // same root.
        for (const auto& child : node.children)
            BuildNode(prefab, child, go->transform(), scope, context);
        return go;
    }
};

// `position` and `rotation` apply to the first root only, after its own pose, and null keeps what
// the file says. False means that something failed, but objects already built stay and are listed
// in `roots`.
bool Prefab::Build(Transform* parent, const Vector3* position, const Quaternion* rotation,
                   std::vector<GameObject*>* roots) const {
    Runtime* rt = Runtime::Get();
    if (!rt) {
        Log::Error("Can't build '{}': no engine is running", _path);
        return false;
    }
    DecodeContext context;
    context.file = _path;
    BuildScope scope;
    context.references = &scope.refs;
    // There is no return between BeginBuild and EndBuild, and an added one would have to call
    // EndBuild itself. References are resolved inside the pair, so EndBuild finds those fields
    // already set.
    rt->BeginBuild();
    for (size_t i = 0; i < _roots.size(); ++i) {
        GameObject* go = PrefabBuilder::BuildNode(*this, _roots[i], parent, scope, context);
        if (i == 0 && position) go->transform()->SetPosition(*position);
        if (i == 0 && rotation) go->transform()->SetRotation(*rotation);
        if (roots) roots->push_back(go);
    }
    ResolveReferences(scope, context);
    rt->EndBuild();
    return context.errorCount() == 0;
}

// --- instantiation and the loader -----------------------------------------------------

namespace detail {

// `path` is used only when `prefab` is null and can't name itself.
GameObject* InstantiateTyped(const Prefab* prefab, const std::string& path, const Vector3* position,
                             const Quaternion* rotation, Transform* parent) {
    if (!prefab) {
        Log::Error("Can't instantiate template \"{}\": it is not loaded", path);
        return nullptr;
    }
    if (prefab->isScene()) {
        Log::Error("Can't instantiate '{}': it is a scene, not a template", prefab->path());
        return nullptr;
    }
    std::vector<GameObject*> roots;
    // The result is ignored: a template with an unresolved reference still gives its object.
    // Without a running engine `roots` stays empty and the caller gets null.
    prefab->Build(parent, position, rotation, &roots);
    return roots.empty() ? nullptr : roots[0];
}

const std::type_info& PrefabType() {
    return typeid(Prefab);
}

// `accepts` tests a live component, not a type, so a throwaway one is made for each root type.
// Types without a factory can't be tested this way and are skipped.
bool PrefabRootHas(const Prefab& prefab, bool (*accepts)(const Component*)) {
    for (const ComponentType* type : prefab.rootTypes()) {
        if (!type->create) continue;
        auto sample = type->create();
        if (accepts(sample.get())) return true;
    }
    return false;
}

}  // namespace detail

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    return detail::InstantiateTyped(&prefab, prefab.path(), nullptr, nullptr, parent);
}

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return detail::InstantiateTyped(&prefab, prefab.path(), &position, &rotation, parent);
}

namespace {

// The variable exists only so that its initialiser registers the loader before the program asks
// for a template.
const bool s_registered = [] {
    Resources::RegisterLoader<Prefab>(
        {".json"}, [](const AssetFile& file, std::string& error) -> std::shared_ptr<Prefab> {
            DecodeContext context;
            // Messages name the file with its extension, while the prefab's path goes without it.
            context.file = file.path + file.extension;
            // Every error goes out in the one message, which the caller logs or nests.
            context.logErrors = false;
            auto prefab = Prefab::FromJson(file.bytes, file.path, context);
            if (!prefab) {
                for (const std::string& m : context.messages)
                    error += (error.empty() ? "" : "\n") + m;
            }
            // The file loads without them, and the game copes; the asset check counts them.
            for (const std::string& m : context.unsetRequired) Log::Error(m);
            return prefab;
        });
    return true;
}();

}  // namespace

}  // namespace Engine
