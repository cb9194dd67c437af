// Batteries, gates and the pool's table left incomplete by the designers: the asset check names
// the file and the field, and the game built from the same files goes on without the missing
// part (no battery, no label) instead of crashing.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "BatteryFixture.h"
#include "engine/assets/Application.h"
#include "engine/assets/AssetValidator.h"
#include "engine/core/Log.h"
#include "game/objects/AdditionGate.h"
#include "game/objects/SubstractionGate.h"

using namespace Dustdash;

namespace {

// Builds a small asset tree in a temporary folder, with five required references left out across a
// scene, a battery prefab and a pair of gates. One test runs the validator over the tree and
// expects exactly those five messages. The other loads the same files and plays them with a runner
// from the base fixture, expecting the loads to log the five errors and the play to add none.
class BadInputTest : public Testing::BatteryTest {
protected:
    // The base set-up comes first because it loads the game's own battery template, which the
    // temporary tree doesn't contain.
    void SetUp() override {
        BatteryTest::SetUp();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dustdash-bad-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so it needs the string's writable
        // buffer, and root can only be taken from it afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        Write("BuildSettings.json", R"({"scenes": ["Scenes/Game"]})");
        Write("Scenes/Game.json", R"({"objects": [{"name": "Pool", "components": [
            {"type": "BatteryFactory", "_batteryDictionary": [{"type": "Small"}]}]}]})");
        // The box collider exists as a component, but the battery's own reference to it is unset.
        // That is why the game test can still fetch a collider from this battery.
        Write("Prefabs/Battery.json",
              R"({"components": [{"type": "BoxCollider", "isTrigger": true},
                                 {"type": "Battery"}]})");
        // One label is absent and the other is an explicit null; both are expected to be reported
        // as not set.
        Write("Levels/Gates.json", R"({"children": [
            {"name": "Plus", "components": [{"type": "AdditionGate", "_additionAmount": 2}]},
            {"name": "Minus", "components": [{"type": "SubstractionGate", "_subLabel": null}]}]})");
        Engine::Application::SetAssetsRoot(root.string());
        // Drops what was loaded under the previous root, so that later loads read the temporary
        // tree.
        Engine::Resources::UnloadAll();
    }
    void TearDown() override {
        Engine::Resources::UnloadAll();
        BatteryTest::TearDown();
        std::filesystem::remove_all(root);
    }
    // Needs root to be set. The stream is a temporary that closes at the end of its statement, so
    // the text is written out before anything reads the file.
    void Write(const std::string& file, const std::string& text) const {
        std::filesystem::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    }
    std::filesystem::path root;
};

TEST_F(BadInputTest, TheAssetCheckNamesFileAndField) {
    Engine::LogCapture log;
    // One for the pool entry, two for the battery and two for the gates. With the five lines below
    // all found, the count leaves no room for another finding.
    EXPECT_EQ(Engine::AssetValidator::Run(), 5);
    for (const char* line :
         {"Scenes/Game.json: /objects/0/components/0/_batteryDictionary/0/templateObject: not set",
          "Prefabs/Battery.json: /components/1/_collider: not set: Battery needs it",
          "Prefabs/Battery.json: /components/1/_animator: not set: Battery needs it",
          "Levels/Gates.json: /children/0/components/0/_additionLabel: not set",
          "Levels/Gates.json: /children/1/components/0/_subLabel: not set"})
        EXPECT_TRUE(log.Contains(line)) << line;
}

TEST_F(BadInputTest, TheGameGoesOnWithoutWhatIsMissing) {
    Engine::LogCapture log;  // the loads report the same lines; nothing else goes wrong
    // A pool whose only entry has no template hands out nothing.
    auto scene = Engine::Resources::Load<Engine::Prefab>("Scenes/Game");
    ASSERT_NE(scene, nullptr);
    std::vector<Engine::GameObject*> roots;
    scene->Build(nullptr, nullptr, nullptr, &roots);
    ASSERT_EQ(roots.size(), 1u);
    auto* emptyPool = roots[0]->GetComponent<BatteryFactory>();
    ASSERT_NE(emptyPool, nullptr);
    // Takes the place of the working pool that the base fixture registered under the same type;
    // otherwise the three batteries requested below could be supplied.
    Dustdash::Util::Pattern::ServiceLocator::Register<BatteryFactory>(emptyPool);
    CollectorPlayer* runner = MakeRunner();
    runner->Init(*level);
    runner->AddBatteries(3);
    EXPECT_EQ(runner->batteryCount(), 0);

    // A battery without collider and animator is still collected, carried and sent off.
    auto battery = Engine::PrefabRef<Battery>::Load("Prefabs/Battery");
    ASSERT_TRUE(battery);
    Battery* b =
        Engine::Instantiate(battery, Engine::Vector3{0.f, 0.f, 3.f}, Engine::Math::Identity);
    ASSERT_NE(b, nullptr);
    Frames(1);
    // The trigger is called by hand, so the pickup doesn't depend on the physics step bringing the
    // two bodies together.
    runner->OnTriggerEnter(*b->GetComponent<Engine::Collider>());
    EXPECT_EQ(runner->batteryCount(), 1);
    EXPECT_TRUE(b->isPickedUp());
    int landed = 0;
    // The routine runs on the level over the following frames, and the callback counts landings,
    // so landed must outlive it.
    level->StartRoutine(runner->TransferAllBatteries(nullptr, [&](Battery&) { ++landed; }));
    Frames(70);
    EXPECT_EQ(landed, 1);
    EXPECT_FALSE(b->gameObject()->activeSelf());

    // Gates without labels show nothing and still work once.
    auto gates = Engine::Resources::Load<Engine::Prefab>("Levels/Gates");
    ASSERT_NE(gates, nullptr);
    Engine::GameObject* row = Engine::Instantiate(*gates);
    ASSERT_NE(row, nullptr);
    Frames(1);
    auto* plus = row->transform()->Find("Plus")->gameObject()->GetComponent<AdditionGate>();
    auto* minus = row->transform()->Find("Minus")->gameObject()->GetComponent<SubstractionGate>();
    Engine::Collider* capsule = runner->GetComponent<Engine::Collider>();
    // The pool without a template is still the registered one here, so this gate fires with no
    // battery to be had.
    plus->OnTriggerEnter(*capsule);
    minus->OnTriggerEnter(*capsule);
    EXPECT_TRUE(plus->hasActivated());
    EXPECT_TRUE(minus->hasActivated());
    // Each of the three files is loaded once, giving 1 + 2 + 2 errors. A sixth would mean that
    // playing without the missing parts logged an error of its own.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 5);
}

}  // namespace
