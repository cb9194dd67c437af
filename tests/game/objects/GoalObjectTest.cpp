// Goal pickups: the shrink and the count-down for the power applied, the label's rounding, and
// what a contact with the vacbot does.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/render/AnimatorController.h"
#include "game/players/VacbotFixture.h"

using namespace Dustdash;

namespace {

class GoalPickup : public Testing::VacbotTest {
protected:
    // A pickup with its label and a scale child, like the template's.
    Goal::GoalObject* MakePickup(int value) {
        Engine::GameObject* go = Engine::GameObject::Create("Pickup");
        // The order of creation matters: the scale object becomes child 0 and the label child 1,
        // and the checks reach them by those indices.
        Engine::GameObject* scale = Engine::GameObject::Create("Scale", go->transform());
        Engine::GameObject* label = Engine::GameObject::Create("Label", go->transform());
        auto* text = label->AddComponent<Engine::TextLabel>();
        auto* goal = go->AddComponent<Goal::GoalObject>();
        goal->SetPowerValue(value);
        goal->SetPowerRequirement(text);
        goal->SetScaleTransform(scale->transform());
        return goal;
    }
    // Passing true lets the search find the label even when its object is disabled, as it is once
    // a pickup is paid in full.
    static std::string Label(Goal::GoalObject* goal) {
        return goal->GetComponentInChildren<Engine::TextLabel>(true)->text();
    }
    static float Height(Goal::GoalObject* goal) {
        return goal->transform()->GetChild(0)->localScale().y;
    }
};

// The label expected when the count-down from value stands at the fraction t.
struct LabelCase {
    int value;
    float t;
    const char* label;
};

class GoalLabel : public GoalPickup, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(GoalLabel, HalvesRoundToTheEvenNeighbour) {
    Goal::GoalObject* goal = MakePickup(GetParam().value);
    goal->LerpPower(GetParam().t);
    EXPECT_EQ(Label(goal), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoalLabel,
                         ::testing::Values(LabelCase{5, 0.5f, "2"},      // 2.5
                                           LabelCase{7, 0.5f, "4"},      // 3.5
                                           LabelCase{10, 0.25f, "8"},    // 7.5
                                           LabelCase{12, 0.125f, "10"},  // 10.5
                                           LabelCase{10, 0.31f, "7"},    // 6.9
                                           LabelCase{10, -1.f, "10"},    // before the start
                                           LabelCase{10, 2.f, "0"}));    // past the end

// The height and the label both end at the share left unpaid. For a value of 10 and a power of 4
// that is (10 - 4) / 10 = 0.6 of the height and a label of 6. Only a pickup paid in full is
// hidden.
struct SuctionCase {
    const char* name;
    int value;
    int power;
    bool payable;
    float height;       // at the end of the shrink
    const char* label;  // at the end of the shrink
    bool hidden;
};

class GoalSuction : public GoalPickup, public ::testing::WithParamInterface<SuctionCase> {};

TEST_P(GoalSuction, ShrinksAndCountsDownByWhatThePowerPays) {
    const SuctionCase& c = GetParam();
    Goal::GoalObject* goal = MakePickup(c.value);
    Frames(1);
    goal->Suction(c.power);
    // Whether the power suffices is settled within the call, before the shrink has run a single
    // frame.
    EXPECT_EQ(goal->canPickup(), c.payable);
    Frames(12);  // 0.24 s: on the way
    // Skipped when the pickup should keep its full height, since it can then never stand above its
    // end height.
    if (c.height < 1.f) EXPECT_GT(Height(goal), c.height);
    EXPECT_LE(Height(goal), 1.f);
    // 12 + 14 frames make 0.52 s, so the half-second shrink has ended.
    Frames(14);  // past the half second
    EXPECT_NEAR(Height(goal), c.height, 1e-5f);
    EXPECT_EQ(Label(goal), c.label);
    EXPECT_EQ(!goal->transform()->GetChild(0)->gameObject()->activeSelf(), c.hidden);
    EXPECT_EQ(!goal->transform()->GetChild(1)->gameObject()->activeSelf(), c.hidden);
}

// A pickup worth nothing (or less) counts as paid in full: no unpaid share, nothing to divide.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoalSuction,
    ::testing::Values(SuctionCase{"ExactPowerPays", 10, 10, true, 0.f, "0", true},
                      SuctionCase{"PartPowerDrainsAShare", 10, 4, false, 0.6f, "6", false},
                      SuctionCase{"NoPowerLeavesItWhole", 10, 0, false, 1.f, "10", false},
                      SuctionCase{"WorthNothingIsPaid", 0, 0, true, 0.f, "0", true},
                      SuctionCase{"WorthLessThanNothingIsPaid", -5, 0, true, 0.f, "0", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers the three states a contact can meet: paid, told of too little power, and never told of
// any. The contacts are direct calls with no frame between them and Suction, so they depend on
// what Suction settled at once and not on the shrink.
TEST_F(GoalPickup, ContactSwallowsAPaidPickupAndStopsTheVacbotAtAnUnpaidOne) {
    auto* vacbot = MakeVacbot(10);
    int stops = 0;
    vacbot->onStopMovement.Subscribe([&](const Engine::Unit&) { ++stops; });
    std::string error;
    // A controller with just the one transition needed: the Pickup trigger leads from Idle to
    // Swallow, so being in Swallow proves that the contact fired it.
    auto controller = Engine::AnimatorController::FromJson(
        R"({"defaultState": "Idle", "states": [{"name": "Idle"}, {"name": "Swallow"}],
            "transitions": [{"from": "Idle", "trigger": "Pickup", "to": "Swallow"}]})",
        "test controller", error);
    ASSERT_TRUE(controller) << error;
    auto pickup = [&](int value) {
        Goal::GoalObject* goal = MakePickup(value);
        auto* animator = goal->gameObject()->AddComponent<Engine::Animator>();
        animator->SetController(controller);
        goal->SetAnimator(animator);
        return goal;
    };
    Goal::GoalObject* paid = pickup(10);
    Goal::GoalObject* unpaid = pickup(11);
    // The vacbot's power of 10 would easily cover a value of 1, but without a call to Suction the
    // pickup counts as unpaid and stops the vacbot.
    Goal::GoalObject* untold = pickup(1);  // reached before the ray told it anything
    paid->Suction(10);
    unpaid->Suction(10);
    auto* other = Engine::GameObject::Create("Other")->AddComponent<Engine::BoxCollider>();
    // Even the paid pickup gets this foreign contact first, and it must still be able to react to
    // the vacbot afterwards.
    for (auto* goal : {paid, unpaid, untold}) goal->OnTriggerEnter(*other);
    EXPECT_EQ(stops, 0);  // only the vacbot counts
    auto* body = vacbot->GetComponent<Engine::BoxCollider>();
    paid->OnTriggerEnter(*body);
    EXPECT_TRUE(paid->GetComponent<Engine::Animator>()->IsInState("Swallow"));
    EXPECT_EQ(stops, 0);
    unpaid->OnTriggerEnter(*body);
    // The unpaid pickup stays in Idle and the vacbot is told to stop instead; the paid one did the
    // opposite.
    EXPECT_FALSE(unpaid->GetComponent<Engine::Animator>()->IsInState("Swallow"));
    EXPECT_EQ(stops, 1);
    untold->OnTriggerEnter(*body);
    EXPECT_EQ(stops, 2);
}

}  // namespace
