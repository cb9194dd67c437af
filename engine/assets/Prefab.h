// Templates (prefabs) and scene files: a checked tree of object descriptions, built into live
// objects as often as asked. A Prefab holds no live objects.
//
// A template file is one object; a scene file is {"objects": [object, ...]}. An object:
//
//   {
//     "name": "Coin",                  // a template's root defaults to its file's name
//     "id": "coin",                    // optional, unique in the file: what references name
//     "layer": 3,                      // 0-31, default 0
//     "active": false,                 // default true
//     "transform": {"position": [0, 1, 0], "rotation": [0, 90, 0], "scale": 2},
//                                      // rotation: Euler degrees; scale: [x, y, z] or one number
//     "components": [
//       {"type": "BoxCollider", "size": [1, 1, 1]},
//       {"type": "Coin", "enabled": false, "_value": 5, "_magnet": "player",
//        "_prefab": "Prefabs/Sparkle", "_material": "Materials/Gold"}
//     ],
//     "children": [ object, ... ]
//   }
//
// Fields are those the component type registered (DD_COMPONENT); what a file leaves out keeps
// the class's default. A reference field (object, transform or component) holds the id of an
// object in the same file; for a component the object's first component of the field's type
// is taken. Asset fields hold resource paths.
//
// An object may instead be an instance of another template:
//
//   {"template": "Prefabs/Coin", "id": "coin1", "name": "Coin 1", "active": true,
//    "transform": {"position": [2, 0, 0]},
//    "components": [{"type": "Coin", "_value": 10}],   // fields of the root's own Coin
//    "children": [ ... ]}                               // added under the instance's root
//
// "name", "layer", "active" and "transform" replace the template root's; a component entry
// whose type the root already carries sets fields of that component, other entries add a
// component. Ids inside the instanced template stay private to it; "id" names its root.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/Reflection.h"

namespace Engine {

class Prefab {
public:
    // Parses and checks a template or a scene file; null after reporting every error through
    // `context` (which names the file).
    static std::shared_ptr<Prefab> FromJson(std::string_view text, const std::string& path,
                                            DecodeContext& context);

    const std::string& path() const { return _path; }
    bool isScene() const { return _scene; }
    size_t objectCount() const { return _objectCount; }
    // The component types on the (first) root, inherited from instanced templates included.
    const std::vector<const ComponentType*>& rootTypes() const;

    // Builds every root under `parent`; the roots are appended to `roots` when given. The
    // optional pose replaces the first root's world position and rotation.
    bool Build(Transform* parent, const Vector3* position, const Quaternion* rotation,
               std::vector<GameObject*>* roots) const;

    struct ComponentData;
    struct Node;
    Prefab();
    ~Prefab();

private:
    friend class PrefabParser;
    friend class PrefabBuilder;
    std::string _path;
    bool _scene = false;
    size_t _objectCount = 0;
    std::unique_ptr<nlohmann::json> _document;
    std::vector<const ComponentType*> _rootTypes;
    std::vector<Node> _roots;
};

}  // namespace Engine
