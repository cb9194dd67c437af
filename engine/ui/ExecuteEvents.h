// Delivery of UI events to the components of an object that implement a handler
// interface. Only enabled components on active objects receive events.
#pragma once
#include "engine/core/GameObject.h"
#include "engine/reactive/ErrorBoundary.h"

namespace Engine {

class ExecuteEvents {
public:
    // Calls `method` on every handler of type H on `target`; true when there was one.
    // A handler that throws is reported (and disabled) and the others still run.
    template <class H, class Data>
    static bool Execute(GameObject* target, Data& data, void (H::*method)(Data&)) {
        if (!target || !target->IsAlive() || !target->activeInHierarchy()) return false;
        bool any = false;
        // By index: a handler may add components to the object.
        const auto& components = target->components();
        for (size_t i = 0; i < components.size(); ++i) {
            Component* c = components[i].get();
            if (!c->IsAlive() || !c->isActiveAndEnabled()) continue;
            H* handler = dynamic_cast<H*>(c);
            if (!handler) continue;
            any = true;
            Guard(c, "a UI event handler", [&] { (handler->*method)(data); });
            if (!target->IsAlive()) break;
        }
        return any;
    }

    // The first object from `root` up its parents that has a handler of type H.
    template <class H>
    static GameObject* GetEventHandler(GameObject* root) {
        for (Transform* t = root ? root->transform() : nullptr; t; t = t->parent())
            if (CanHandle<H>(t->gameObject())) return t->gameObject();
        return nullptr;
    }

    // Sends the event to the first object from `root` upwards that handles it; returns it.
    template <class H, class Data>
    static GameObject* ExecuteHierarchy(GameObject* root, Data& data, void (H::*method)(Data&)) {
        GameObject* target = GetEventHandler<H>(root);
        if (target) Execute<H>(target, data, method);
        return target;
    }

    template <class H>
    static bool CanHandle(GameObject* go) {
        if (!go || !go->IsAlive() || !go->activeInHierarchy()) return false;
        for (const auto& c : go->components())
            if (c->IsAlive() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
        return false;
    }
};

}  // namespace Engine
