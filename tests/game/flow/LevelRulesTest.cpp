// The rules that make the levels play fair, on every level of the parameter asset: nothing
// pays before the first touch, the gates of a row are a choice, the battery transfer stays
// short and every enemy leaves a lane to steer around it. Then a broken copy of the first
// level for each rule shows that the check sees the fault.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Application.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabRef.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/flow/LevelRules.h"
#include "game/model/GameParameter.h"
#include "game/objects/Battery.h"
#include "game/objects/DirtyFloor.h"
#include "game/objects/Enemy.h"
#include "game/objects/Gate.h"
#include "game/objects/Level.h"
#include "game/players/VacbotPlayer.h"
#include "support/ShippedLevelsFixture.h"

using namespace Dustdash;

namespace {

// Holds the levels against the fairness rules from both sides: each level of the asset must yield
// an empty list of problems, and the first level, once broken on purpose, must yield the problem
// that names the broken rule. Build supplies a live level, the helpers find and move objects in
// it, and LevelRules then inspects the result. The tests destroy each level they loop over before
// building the next.
class LevelRulesTest : public Testing::ShippedLevelsTest {
protected:
    // Searches the level anew on each call and may return an empty list. The cases that take
    // front() rely on the first level having at least one dirty floor and one gate.
    template <class T>
    static std::vector<T*> All(Level& level) {
        std::vector<T*> out;
        level.gameObject()->GetComponentsInChildren(out, true);
        return out;
    }
    // Moves across and along the track only; the height stays as it was.
    static void MoveTo(Engine::Component& c, float x, float z) {
        const Engine::Vector3 at = c.transform()->position();
        c.transform()->SetPosition({x, at.y, z});
    }
};

TEST_F(LevelRulesTest, EveryLevelPlaysFair) {
    // Keeps the loop from passing on an asset with few levels or none.
    ASSERT_GE(parameter->levels().size(), 8u);
    for (size_t i = 0; i < parameter->levels().size(); ++i) {
        Level* level = Build(i);
        ASSERT_NE(level, nullptr) << i;
        const std::string file = parameter->levels()[i].path() + ".json";
        EXPECT_EQ(LevelRules::Problems(*level, file), std::vector<std::string>{}) << file;
        EXPECT_LE(LevelRules::MostBatteriesAtVacbot(*level), LevelRules::kMostBatteriesAtVacbot)
            << file;
        // Every level from the first has gates to choose between.
        EXPECT_FALSE(All<Gate>(*level).empty()) << file;
        Engine::Object::DestroyImmediate(level->gameObject());
    }
}

TEST_F(LevelRulesTest, TheMostBatteriesCountTheStartTheTrackAndTheBetterGateOfARow) {
    // Only the better gate of the row counts, so the -2 is left out: 1 + 17 + 4 = 22.
    Level* level = Build(0);
    ASSERT_NE(level, nullptr);
    // The first level: one carried, 17 lying, and a row of +4 and -2.
    EXPECT_EQ(LevelRules::MostBatteriesAtVacbot(*level), 1 + 17 + 4);
}

TEST_F(LevelRulesTest, ABrokenLevelIsNamedWithTheRuleItBreaks) {
    struct Case {
        const char* what;
        std::function<void(Level&)> breakIt;
        const char* expected;
    };
    const Case cases[] = {
        {"the vacbot on the floor",
         [](Level& level) {
             DirtyFloor* floor = All<DirtyFloor>(level).front();
             MoveTo(*level.Vacbot(), 0.f, floor->transform()->position().z);
         },
         "Floor0: the vacbot starts on this dirty floor"},
        {"the gates of a row near the middle",
         [](Level& level) {
             // Each gate keeps its side but comes in to 1.5 from the middle, near enough for a run
             // along x = 0 to touch both.
             for (Gate* gate : All<Gate>(level)) {
                 const Engine::Vector3 at = gate->transform()->position();
                 MoveTo(*gate, at.x > 0 ? 1.5f : -1.5f, at.z);
             }
         },
         "a run straight down the middle passes 2 of them"},
        {"two gates of a row close together",
         [](Level& level) {
             // Only one gate moves, to 1.9 on its own side, which narrows the gap to its neighbour
             // without putting both near the middle.
             Gate* gate = All<Gate>(level).front();
             const Engine::Vector3 at = gate->transform()->position();
             MoveTo(*gate, at.x > 0 ? 1.9f : -1.9f, at.z);
         },
         "no wider than the ring of batteries"},
        {"batteries enough for a long transfer",
         [](Level& level) {
             const auto battery = Engine::PrefabRef<Battery>::Load("Prefabs/Objects/Battery");
             // A failed ASSERT leaves only this lambda; the test goes on with a level that has not
             // been broken.
             ASSERT_TRUE(battery);
             // The first level allows 22, so three more at z = 5, 6 and 7 make 25, one above the
             // limit of 24.
             for (int i = 0; i < 3; ++i)
                 Engine::Instantiate(battery, Engine::Vector3{0.f, 0.f, 5.f + i},
                                     Engine::Math::Identity, level.transform());
         },
         "a run can bring 25 batteries to the vacbot, more than 24"},
        {"an enemy beside another, leaving no lane",
         [](Level& level) {
             auto enemies = All<Enemy>(level);
             ASSERT_EQ(enemies.size(), 2u);
             const float z = enemies[0]->transform()->position().z;
             // Almost level with each other, 0.5 apart along the track and 2.2 to either side, the
             // two enemies block the way round.
             MoveTo(*enemies[0], -2.2f, z);
             MoveTo(*enemies[1], 2.2f, z + 0.5f);
         },
         "no lane 3.0 wide beside it"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so no damage carries over.
        Level* level = Build(0);
        ASSERT_NE(level, nullptr);
        c.breakIt(*level);
        const auto problems = LevelRules::Problems(*level, "Levels/Level1.json");
        // One break may raise several problems, so the count is open, but the expected one must
        // come first.
        ASSERT_FALSE(problems.empty()) << c.what;
        EXPECT_NE(problems[0].find("Levels/Level1.json: "), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(c.expected), std::string::npos) << c.what << ": " << problems[0];
        Engine::Object::DestroyImmediate(level->gameObject());
    }
}

}  // namespace
