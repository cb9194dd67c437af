// A vacbot on a real body with its collider, scale child and power model, and enemies, floors
// and goal pickups built in code around it.
#pragma once
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/model/VacbotModel.h"
#include "game/objects/Enemy.h"
#include "game/objects/GoalObject.h"
#include "game/players/VacbotPlayer.h"
#include "game/players/PlayerFixture.h"
#include "util/LayerEnum.h"

namespace Testing {

class VacbotTest : public PlayerTest {
protected:
    // A vacbot at `position`, bound to `model`, initialised with the level (max power 500).
    Dustdash::VacbotPlayer* MakeVacbot(int power, const Engine::Vector3& position = {0, 0, 0}) {
        model = std::make_unique<Dustdash::VacbotModel>(power);
        auto* vacbot = MakePlayer<Dustdash::VacbotPlayer>("Vacbot", position);
        auto* box = vacbot->gameObject()->AddComponent<Engine::BoxCollider>();
        Engine::GameObject* scale =
            Engine::GameObject::Create("Scale", vacbot->RotationTransform());
        vacbot->gameObject()->SetLayer(static_cast<int>(Dustdash::Util::LayerEnum::Player));
        vacbot->SetCollider(box);
        vacbot->SetScaleTransform(scale->transform());
        vacbot->Init(*level);
        vacbot->Bind(*model);
        return vacbot;
    }

    // A static enemy with a sphere collider, on the enemy layer.
    Dustdash::Enemy* MakeEnemy(int power, const Engine::Vector3& position, float radius = 0.5f) {
        Engine::GameObject* go = Engine::GameObject::Create("Enemy");
        go->SetLayer(static_cast<int>(Dustdash::Util::LayerEnum::Enemy));
        go->transform()->SetPosition(position);
        go->AddComponent<Engine::SphereCollider>()->SetRadius(radius);
        auto* enemy = go->AddComponent<Dustdash::Enemy>();
        enemy->SetPower(power);
        if (model) enemy->Bind(*model);
        return enemy;
    }

    std::unique_ptr<Dustdash::VacbotModel> model;
};

}  // namespace Testing
