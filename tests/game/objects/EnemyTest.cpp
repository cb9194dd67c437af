// Enemies: the label tinted live by the vacbot's power, and the swallow flight.
#include <gtest/gtest.h>

#include "engine/physics/SphereCollider.h"
#include "game/players/VacbotFixture.h"

using namespace Dustdash;

namespace {

class EnemyLabel : public Testing::VacbotTest {
protected:
    // The power is set again once the label is attached, because the label did not exist when
    // MakeEnemy received it. Bind then ties the tint to the model's power.
    Enemy* MakeLabelled(int power) {
        Enemy* enemy = MakeEnemy(power, {0, 0, 20});
        Engine::GameObject* label = Engine::GameObject::Create("Label", enemy->transform());
        auto* text = label->AddComponent<Engine::TextLabel>();
        enemy->SetPowerLabel(text);
        enemy->SetPower(power);
        enemy->Bind(*model);
        return enemy;
    }
    static Engine::TextLabel* Label(Enemy* e) {
        return e->GetComponentInChildren<Engine::TextLabel>(true);
    }
};

// At power 30 the enemy of 30 is swallowable and the one of 31 is not. One more point makes 31,
// enough for both; the damage then takes the power below 30, and both labels turn red.
TEST_F(EnemyLabel, TintFollowsThePowerLiveWithEqualPowerSwallowable) {
    MakeVacbot(30);
    Enemy* equal = MakeLabelled(30);
    Enemy* stronger = MakeLabelled(31);
    EXPECT_EQ(Label(equal)->text(), "30");
    const Engine::Color normal(1, 1, 1, 1), danger(1, 0, 0, 1);
    EXPECT_EQ(Label(equal)->color(), normal);
    EXPECT_EQ(Label(stronger)->color(), danger);
    model->AddPower(1);
    EXPECT_EQ(Label(stronger)->color(), normal);
    model->TakeDamage(10);
    EXPECT_EQ(Label(equal)->color(), danger);
    EXPECT_EQ(Label(stronger)->color(), danger);
    EXPECT_EQ(Label(stronger)->text(), "31");  // the text never changes
}

class EnemySuction : public Testing::VacbotTest {};

TEST_F(EnemySuction, FliesIntoTheTargetAndReportsOnceAtHalfASecond) {
    Enemy* enemy = MakeEnemy(5, {0, 0, 4});
    Engine::GameObject* child = Engine::GameObject::Create("Scale", enemy->transform());
    enemy->SetScaleTransform(child->transform());
    Engine::GameObject* target = Engine::GameObject::Create("Target");
    target->transform()->SetPosition({1, 0, 0});
    int calls = 0;
    int stepAtCall = -1;
    int step = 0;
    // The flight ends at neither of these start values, so a report that never comes cannot pass
    // the checks below.
    Engine::Vector3 at{-1.f};
    Engine::Vector3 scaleAt{-1.f};
    // The state is copied inside the callback because the target moves on in the frames that
    // follow the landing.
    enemy->SetupForSuction(target->transform(), [&](Enemy& e) {
        ++calls;
        stepAtCall = step;
        at = e.transform()->position();
        scaleAt = child->transform()->localScale();
    });
    // Off the enemy layer at once, the whole subtree, and no longer solid.
    EXPECT_EQ(enemy->gameObject()->layer(), 0);
    EXPECT_EQ(child->layer(), 0);
    EXPECT_TRUE(enemy->GetComponent<Engine::SphereCollider>()->isTrigger());
    // The callback reads this same counter, so it records the step on which it ran. Running to 30
    // leaves five frames after the landing in which a second report would be counted.
    for (step = 1; step <= 30; ++step) {
        // The target moves: the flight homes in on where it is now.
        target->transform()->SetPosition({1, 0, step * 0.1f});
        Frames(1);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(stepAtCall, 25);  // 25 steps of 0.02 s
    EXPECT_NEAR(at.x, 1.f, 1e-5f);
    // On step 25 the target stands at z = 25 * 0.1 = 2.5. A flight to where it stood at the start
    // would end at z = 0.
    EXPECT_NEAR(at.z, 2.5f, 1e-5f);
    EXPECT_EQ(scaleAt, Engine::Vector3(0.f));
    EXPECT_FALSE(enemy->gameObject()->activeSelf());
}

}  // namespace
