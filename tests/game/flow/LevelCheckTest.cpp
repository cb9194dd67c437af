// The game's levels: each one of the parameter asset is built and checked: both players, both
// trigger volumes, a goal row on the goal run's line, and a last pickup above the most power the
// level can give, so every run of it ends. Then broken copies show that the check sees the fault.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Application.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/model/GameParameter.h"
#include "game/objects/Level.h"
#include "game/flow/LevelCheck.h"
#include "game/objects/GoalObject.h"
#include "support/ShippedLevelsFixture.h"

using namespace Dustdash;

namespace {

class LevelCheckTest : public Testing::ShippedLevelsTest {
protected:
    static Goal::GoalObject* LastPickup(Level& level) {
        std::vector<Goal::GoalObject*> row;
        level.gameObject()->GetComponentsInChildren(row, true);
        Goal::GoalObject* last = nullptr;
        for (auto* p : row)
            if (!last || p->transform()->position().z > last->transform()->position().z) last = p;
        return last;
    }
};

TEST_F(LevelCheckTest, EveryLevelEndsInAPickupNoReachablePowerPays) {
    ASSERT_GE(parameter->levels().size(), 8u);
    long long previous = 0;
    for (size_t i = 0; i < parameter->levels().size(); ++i) {
        Level* level = Build(i);
        ASSERT_NE(level, nullptr) << i;
        const std::string file = parameter->levels()[i].path() + ".json";
        EXPECT_EQ(LevelCheck::Problems(*level, file), std::vector<std::string>{}) << file;
        const long long reachable = LevelCheck::MaxReachablePower(*level);
        Goal::GoalObject* last = LastPickup(*level);
        ASSERT_NE(last, nullptr) << file;
        EXPECT_GT(last->PowerValue(), reachable) << file;
        // The curve rises: each level gives at least as much power as the one before, but
        // the hand-made fourth, which stands on its own.
        if (i != 3) {
            EXPECT_GE(reachable, previous) << file;
            previous = reachable;
        }
        Engine::Object::DestroyImmediate(level->gameObject());
    }
}

TEST_F(LevelCheckTest, TheBoundCountsBatteriesAdditionsAndEnemies) {
    Level* level = Build(0);
    ASSERT_NE(level, nullptr);
    // The first level: one carried battery and 17 on the track, a +4 gate, enemies 10 and 20.
    EXPECT_EQ(LevelCheck::MaxReachablePower(*level), 10 * (1 + 17 + 4) + 10 + 20);
}

TEST_F(LevelCheckTest, BrokenLevelsAreNamedWithTheirFault) {
    struct Case {
        const char* what;
        void (*breakIt)(Level&, Goal::GoalObject&);
        const char* expected;
    };
    const Case cases[] = {
        {"a last pickup the power pays",
         [](Level&, Goal::GoalObject& last) { last.SetPowerValue(40); },
         "GoalPickup5: /_powerValue"},
        {"a pickup beside the centre line",
         [](Level&, Goal::GoalObject& last) {
             last.transform()->SetPosition(last.transform()->position() + Engine::Vector3(3, 0, 0));
         },
         "off the goal run's centre line"},
        {"no goal row",
         [](Level& level, Goal::GoalObject&) {
             std::vector<Goal::GoalObject*> row;
             level.gameObject()->GetComponentsInChildren(row, true);
             for (auto* p : row) Engine::Object::DestroyImmediate(p);
         },
         "no goal row"},
    };
    for (const Case& c : cases) {
        Level* level = Build(0);
        ASSERT_NE(level, nullptr);
        c.breakIt(*level, *LastPickup(*level));
        const auto problems = LevelCheck::Problems(*level, "Levels/Level1.json");
        ASSERT_EQ(problems.size(), 1u) << c.what;
        EXPECT_NE(problems[0].find("Levels/Level1.json: "), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
        Engine::Object::DestroyImmediate(level->gameObject());
    }
}

}  // namespace
