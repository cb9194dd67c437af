/*
 * Routes destruction requests to the runtime by the object's dynamic type, and marks object trees
 * as surviving scene loads. Null or already dead objects are ignored, so destroying twice does no
 * harm.
 */
#include "engine/core/Object.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {

Object::Object() : _control(std::make_shared<detail::ObjectControl>()) {}
// Each Ref shares the control block, which therefore outlives the object and can still answer that
// it is dead.
Object::~Object() { _control->alive = false; }

void Object::Destroy(Object* object) {
    Runtime* rt = Runtime::Get();
    if (!object || !rt || !object->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        rt->ScheduleDestroy(go);
    } else if (dynamic_cast<Transform*>(object)) {
        // A Transform is also a Component, so its test has to come before the general one, or an
        // object could lose its transform.
        Log::Error("Can't destroy the Transform of '{}': destroy the game object instead",
                   static_cast<Transform*>(object)->gameObject()->name());
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        rt->ScheduleDestroy(c);
    }
}

void Object::DestroyImmediate(Object* object) {
    Runtime* rt = Runtime::Get();
    if (!object || !rt || !object->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        rt->DestroyNow(go);
    } else if (dynamic_cast<Transform*>(object)) {
        Destroy(object);  // logs the error
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        rt->DestroyNow(c);
    }
}

void Object::DontDestroyOnLoad(GameObject* object) {
    if (!object || !object->IsAlive()) return;
    // Starts from the root even when given a child, so a tree is never split between scenes.
    GameObject* root = object->transform()->root()->gameObject();
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        go->_sceneIndex = -1;
        for (Transform* c : go->transform()->children()) stack.push_back(c->gameObject());
    }
}

}  // namespace Engine
