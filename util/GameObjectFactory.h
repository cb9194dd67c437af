// A pool of scene objects copied from templates. Every copy it ever made is kept, grouped by
// the template it came from, in the order of creation; a request hands back the earliest copy
// that reports itself idle, or makes a new one. The pool never activates what it hands out,
// never writes the idle flag, never shrinks and has no limit.
//
// A concrete pool fixes T and lists the designer field with DescribeFields:
//
//   class RewardFactory : public Util::Pattern::GameObjectFactory<RewardDisplay> { DD_FIELDS(...)
//   }; DD_COMPONENT(RewardFactory) { RewardFactory::DescribeFields(f); }
#pragma once
#include <concepts>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "util/FactoryObject.h"

namespace Dustdash::Util::Pattern {

template <class T>
requires std::derived_from<T, FactoryObject>
class GameObjectFactory : public Engine::Script {
public:
    // The templates are held as well as the copies, so a template's identity can never be
    // taken over by another one loaded later at the same address.
    using PreparedObjects =
        std::unordered_map<std::shared_ptr<Engine::Prefab>, std::vector<Engine::Ref<T>>>;

    // An idle copy of `objectTemplate` (the earliest made), else a new one appended to its list.
    // Null for a missing template, and when the template cannot be copied.
    T* GetIdleObject(const Engine::PrefabRef<T>& objectTemplate) {
        const std::shared_ptr<Engine::Prefab>& key = objectTemplate.shared();
        if (!key) return nullptr;
        auto found = _preparedObjects.find(key);
        if (found != _preparedObjects.end()) {
            for (const Engine::Ref<T>& instance : found->second)
                if (T* live = instance.get(); live && live->IsIdle()) return live;
        }
        T* created = CreateNewObject(objectTemplate);
        if (!created) return nullptr;
        if (found != _preparedObjects.end())
            found->second.emplace_back(created);
        else
            _preparedObjects.emplace(key, std::vector<Engine::Ref<T>>{Engine::Ref<T>(created)});
        return created;
    }

    // New copies go under `defaultParent` from now on; copies made before stay where they are.
    void SetDefaultParent(Engine::Transform* defaultParent) { _parent = defaultParent; }

    // Every copy made, per template, in creation order; a copy destroyed elsewhere stays listed
    // (and reads null).
    const PreparedObjects& preparedObjects() const { return _preparedObjects; }
    Engine::Transform* defaultParent() const { return _parent.get(); }

    // The pool's designer field, for the concrete pool's field list.
    template <class Fields>
    static void DescribeFields(Fields& f) {
        f.Field("_parent", &GameObjectFactory::_parent);
    }

private:
    // A copy of the template under `_parent` (a scene root when unset), with the template's
    // local pose and active state; null when there is no template.
    T* CreateNewObject(const Engine::PrefabRef<T>& objectTemplate) {
        if (!objectTemplate) return nullptr;
        return Engine::Instantiate(objectTemplate, _parent.get());
    }

    Engine::Ref<Engine::Transform> _parent;
    PreparedObjects _preparedObjects;
};

}  // namespace Dustdash::Util::Pattern
