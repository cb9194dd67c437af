// Shared pieces of the physics tests: a headless engine stepped a physics step at a time,
// quick object builders, and a script that records the messages it gets.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineFixture.h"

namespace Testing {

// Records every physics message as "enter:Name", "exit:Name", "hit:Name", "left:Name".
class MessageLog : public Engine::Script {
public:
    // Message texts in order of arrival. The log never clears them, so counts add up over the life
    // of the script.
    std::vector<std::string> events;
    // Holds enter collisions; an exit leaves just its text in events.
    std::vector<Engine::Collision> collisions;
    // Optional hook, run inside the physics callback after the message has been recorded.
    std::function<void(const std::string&)> onMessage;

    void OnTriggerEnter(Engine::Collider& other) override { Add("enter:", other); }
    void OnTriggerExit(Engine::Collider& other) override { Add("exit:", other); }
    void OnCollisionEnter(const Engine::Collision& c) override {
        // Stored before Add, so a hook called from there already finds this collision at the back
        // of the list.
        collisions.push_back(c);
        Add("hit:", *c.collider);
    }
    void OnCollisionExit(const Engine::Collision& c) override { Add("left:", *c.collider); }
    // Compares the whole text: "hit:Ball" does not count "hit:Ball2".
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events) n += e == event ? 1 : 0;
        return n;
    }

private:
    void Add(const char* kind, Engine::Collider& other) {
        // A local copy, so the hook's argument stays valid even if the hook clears or grows
        // events.
        const std::string e = kind + other.gameObject()->name();
        events.push_back(e);
        if (onMessage) onMessage(e);
    }
};

class PhysicsTest : public EngineTest {
protected:
    // Runs frames until n more physics steps have been taken.
    void Steps(int n) {
        // The target is relative to the steps already taken, so calls can follow one another. A
        // frame that takes no step just loops again, and n = 0 runs no frame.
        const uint64_t target = runtime->fixedStepCount() + static_cast<uint64_t>(n);
        while (runtime->fixedStepCount() < target) runtime->Tick();
    }

    // Makes a collider without a Rigidbody, so the box stays where it is put until a test adds a
    // body.
    static Engine::GameObject* Box(const std::string& name, const Engine::Vector3& position,
                                   const Engine::Vector3& size = Engine::Vector3(1.f),
                                   bool trigger = false) {
        auto* go = Engine::GameObject::Create(name);
        go->transform()->SetPosition(position);
        auto* box = go->AddComponent<Engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return go;
    }
    // Adds a body by default, with gravity left as the Rigidbody sets it; tests that need the ball
    // to float turn gravity off themselves.
    static Engine::GameObject* Ball(const std::string& name, const Engine::Vector3& position,
                                    float radius = 0.5f, bool withBody = true) {
        auto* go = Engine::GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->AddComponent<Engine::SphereCollider>()->SetRadius(radius);
        if (withBody) go->AddComponent<Engine::Rigidbody>();
        return go;
    }
};

}  // namespace Testing
