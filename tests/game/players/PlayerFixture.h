// A level object with one steerable player on a real rigid body, for the player tests.
#pragma once
#include <memory>
#include <string>

#include "engine/assets/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/objects/Level.h"
#include "game/players/CollectorPlayer.h"
#include "game/players/VacbotPlayer.h"
#include "support/EngineFixture.h"

namespace Testing {

class PlayerTest : public EngineTest {
protected:
    // One physics step per frame, so every frame moves a running player exactly once.
    static Engine::RuntimeOptions StepPerFrame() {
        Engine::RuntimeOptions o = DefaultOptions();
        o.fixedFrameTime = 0.02;
        o.physicsStep = 0.02;
        return o;
    }

    void SetUp() override {
        StartEngine(StepPerFrame());
        Engine::Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
        level = Engine::GameObject::Create("Level")->AddComponent<Dustdash::Level>();
    }

    template <class P>
    P* MakePlayer(const std::string& name, const Engine::Vector3& position = Engine::Vector3{0.f}) {
        Engine::GameObject* go = Engine::GameObject::Create(name, level->transform());
        go->transform()->SetPosition(position);
        auto* body = go->AddComponent<Engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetConstraints(Engine::RigidbodyConstraints::FreezeRotation);
        Engine::GameObject* model = Engine::GameObject::Create("Rotation", go->transform());
        P* player = go->AddComponent<P>();
        player->SetBody(body);
        player->SetRotationTransform(model->transform());
        return player;
    }

    // The primary touch moved by `delta` pixels, as the level reports it.
    void Drag(float dx, float dy = 0.f) { level->onDragSubject.OnNext(Engine::Vector2{dx, dy}); }

    Dustdash::Level* level = nullptr;
};

}  // namespace Testing
