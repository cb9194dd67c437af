// Gates: their labels, one firing for the runner's first pass, and nothing for anything else.
#include <gtest/gtest.h>

#include "BatteryFixture.h"
#include "engine/render/TextLabel.h"
#include "game/objects/AdditionGate.h"
#include "game/objects/SubstractionGate.h"

using namespace Dustdash;

namespace {

class GateTest : public Testing::BatteryTest {
protected:
    // Builds a variant of the gate's template as JSON text, overriding only its z position and the
    // named amount field. The amount is thus loaded with the component instead of being set on a
    // finished gate. A failed load is recorded and gives null, which callers must check: a fatal
    // assertion cannot be used in a function that returns a value.
    template <class G>
    G* MakeGate(const char* kind, const char* amountField, int amount, float z) {
        const std::string text = std::string(R"({"template": "Prefabs/Objects/)") + kind +
                                 R"(", "transform": {"position": [0, 0, )" + std::to_string(z) +
                                 R"(]}, "components": [{"type": ")" + kind + R"(", ")" +
                                 amountField + R"(": )" + std::to_string(amount) + "}]}";
        Engine::DecodeContext context;
        context.file = "Prefabs/TestGate";
        auto prefab = Engine::Prefab::FromJson(text, "Prefabs/TestGate", context);
        EXPECT_NE(prefab, nullptr) << (context.messages.empty() ? text : context.messages[0]);
        if (!prefab) return nullptr;
        Engine::GameObject* go = Engine::Instantiate(*prefab);
        return go ? go->GetComponent<G>() : nullptr;
    }
};

TEST_F(GateTest, LabelsShowTheAmountEvenWhenItIsZero) {
    auto* plus = MakeGate<AdditionGate>("AdditionGate", "_additionAmount", 12, 5.f);
    auto* minus = MakeGate<SubstractionGate>("SubstractionGate", "_subAmount", 0, 9.f);
    ASSERT_TRUE(plus && minus);
    Frames(1);
    EXPECT_EQ(plus->additionLabel()->text(), "+12");
    EXPECT_EQ(minus->subLabel()->text(), "-0");

    CollectorPlayer* r = MakeRunner();
    r->Init(*level);
    r->AddBatteries(2);
    // The contact is delivered by a direct call, so the runner need not move to the gate.
    minus->OnTriggerEnter(*r->GetComponent<Engine::Collider>());
    EXPECT_TRUE(minus->hasActivated());  // spent, though it took nothing
    EXPECT_EQ(r->batteryCount(), 2);
}

// The ring goes from 1 to 1 + 3 = 4 at the first gate and to 4 - 2 = 2 at the second. The carried
// batteries have colliders of their own that pass through as well, so exact counts show that a
// gate does not fire again for them.
TEST_F(GateTest, TheRunnerRunningThroughChangesTheRingOnce) {
    CollectorPlayer* r = MakeRunner();
    r->Init(*level);
    r->AddBatteries(1);
    auto* plus = MakeGate<AdditionGate>("AdditionGate", "_additionAmount", 3, 3.f);
    auto* minus = MakeGate<SubstractionGate>("SubstractionGate", "_subAmount", 2, 7.f);
    ASSERT_TRUE(plus && minus);
    r->StartMovement();
    Frames(60);  // 1.2 s at 4 units a second: capsule and ring are through the first gate
    EXPECT_TRUE(plus->hasActivated());
    EXPECT_EQ(r->batteryCount(), 4);
    // Another 1.5 s adds 6 units, about 10.8 in all, which takes the back of the ring past the
    // gate at 7 too.
    Frames(75);  // and through the second
    EXPECT_TRUE(minus->hasActivated());
    EXPECT_EQ(r->batteryCount(), 2);

    // A second pass, by the runner or any of its colliders, finds both spent.
    plus->OnTriggerEnter(*r->GetComponent<Engine::Collider>());
    minus->OnTriggerEnter(*r->GetComponent<Engine::Collider>());
    EXPECT_EQ(r->batteryCount(), 2);
}

TEST_F(GateTest, ACarriedBatteryTouchingFirstDoesNotSpendIt) {
    CollectorPlayer* r = MakeRunner();
    r->Init(*level);
    r->AddBatteries(1);
    // Placed far ahead at z = 30, so the only contacts are the ones the test delivers itself.
    auto* plus = MakeGate<AdditionGate>("AdditionGate", "_additionAmount", 5, 30.f);
    ASSERT_NE(plus, nullptr);
    plus->OnTriggerEnter(*r->batteries()[0]->collider());
    EXPECT_FALSE(plus->hasActivated());
    EXPECT_EQ(r->batteryCount(), 1);
    // The runner's own collider still finds the gate unspent: 1 + 5 = 6.
    plus->OnTriggerEnter(*r->GetComponent<Engine::Collider>());
    EXPECT_TRUE(plus->hasActivated());
    EXPECT_EQ(r->batteryCount(), 6);
}

}  // namespace
