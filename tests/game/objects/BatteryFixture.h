// A runner with a battery parent on a real body, the game's battery template, and the battery
// pool registered as the scene would register it.
#pragma once
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "util/pattern/ServiceLocator.h"
#include "game/objects/Battery.h"
#include "game/objects/BatteryFactory.h"
#include "game/players/CollectorPlayer.h"
#include "game/players/PlayerFixture.h"

namespace Testing {

class BatteryTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        Dustdash::Util::Pattern::ServiceLocator::Reset();
        batteryTemplate = Engine::PrefabRef<Dustdash::Battery>::Load("Prefabs/Objects/Battery");
        ASSERT_TRUE(batteryTemplate);
        pool = Engine::GameObject::Create("Pool")->AddComponent<Dustdash::BatteryFactory>();
        pool->_batteryDictionary.push_back({Dustdash::BatteryType::Small, batteryTemplate});
        Dustdash::Util::Pattern::ServiceLocator::Register<Dustdash::BatteryFactory>(pool);
    }
    void TearDown() override {
        Dustdash::Util::Pattern::ServiceLocator::Reset();
        PlayerTest::TearDown();
    }

    // A runner at `at` with its capsule and battery parent, not yet initialised.
    Dustdash::CollectorPlayer* MakeRunner(const Engine::Vector3& at = Engine::Vector3{0.f}) {
        auto* runner = MakePlayer<Dustdash::CollectorPlayer>("Collector", at);
        auto* capsule = runner->gameObject()->AddComponent<Engine::CapsuleCollider>();
        capsule->SetCenter({0.f, 0.9f, 0.f});
        capsule->SetRadius(0.45f);
        capsule->SetHeight(1.8f);
        Engine::GameObject* parent =
            Engine::GameObject::Create("BatteryParent", runner->transform());
        parent->transform()->SetLocalPosition({0.f, 0.45f, 0.f});
        runner->SetBatteryParent(parent->transform());
        return runner;
    }
    // A loose battery of the game's template lying at `at`, outside the pool.
    Dustdash::Battery* Loose(const Engine::Vector3& at) {
        auto* b = Engine::Instantiate(batteryTemplate, at, Engine::Math::Identity);
        EXPECT_NE(b, nullptr);
        return b;
    }
    // A battery built from template text (instances of the game's template with overrides).
    Dustdash::Battery* FromText(const char* json) {
        Engine::DecodeContext context;
        context.file = "Prefabs/Test";
        auto prefab = Engine::Prefab::FromJson(json, "Prefabs/Test", context);
        EXPECT_NE(prefab, nullptr) << (context.messages.empty() ? "" : context.messages[0]);
        if (!prefab) return nullptr;
        Engine::GameObject* go = Engine::Instantiate(*prefab);
        return go ? go->GetComponent<Dustdash::Battery>() : nullptr;
    }

    static Engine::Vector3 Local(const Dustdash::Battery* b) {
        return b->transform()->localPosition();
    }

    Engine::PrefabRef<Dustdash::Battery> batteryTemplate;
    Dustdash::BatteryFactory* pool = nullptr;
};

}  // namespace Testing
