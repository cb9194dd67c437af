// The game's scene boots: the registry is filled, the game manager resolves its services,
// the record is read or taken from the parameter asset, and the level of the saved index
// is instantiated under the game manager, where it turns touches into its streams.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Application.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PlatformEvents.h"
#include "game/flow/GameCameraManager.h"
#include "game/model/GameData.h"
#include "game/flow/GameManager.h"
#include "game/model/GameParameter.h"
#include "game/flow/GameScenes.h"
#include "game/objects/Level.h"
#include "game/objects/PlayerEventTrigger.h"
#include "util/pattern/ServiceLocator.h"
#include "util/pattern/State.h"
#include "game/objects/BatteryFactory.h"
#include "game/objects/DirtyFloor.h"
#include "game/players/CollectorPlayer.h"
#include "game/players/VacbotPlayer.h"
#include "game/ui/GameUI.h"
#include "game/states/GameSceneFixture.h"
#include "support/EngineFixture.h"

using namespace Dustdash;
using Dustdash::Data::GameData;
using Dustdash::Data::GameParameter;
using Dustdash::Util::Pattern::ServiceLocator;
namespace fs = std::filesystem;

namespace {

// Boots the real scene on the shipped assets, with a private folder for the save so that one
// test's record cannot reach another. Tests that need a saved game write it before Boot; the
// others start with no save file.
class GameBootTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        // The base goes first because it brings up the engine on which the rest of this setup and
        // Boot rely.
        EngineTest::SetUp();
        Engine::Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
        std::string pattern = (fs::temp_directory_path() / "dustdash-boot-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        data = pattern;
        Engine::Application::SetPersistentDataPath(data.string());
        ServiceLocator::Reset();
        // The tests below count on a list of one level, the one named "Level4", whatever index the
        // record holds.
        Testing::PinLevel();
    }
    void TearDown() override {
        GameParameter::SetInstance(nullptr);
        EngineTest::TearDown();  // the record and the parameter asset go with the engine
        // Pointer events wait in a queue outside the scene, so what a test pushed and did not use
        // up is dropped before the next one.
        Engine::PlatformEvents::Clear();
        Engine::Application::SetPersistentDataPath("");
        ServiceLocator::Reset();
        fs::remove_all(data);
    }
    // Must match the place where the game itself keeps the record below the persistent data
    // folder, or a save written here would go unread.
    fs::path SaveFile() const { return data / "SaveData/UserData/user_data.txt"; }
    // The data folder starts empty, so the folders above the file are made first. The text is
    // written as given, valid or not, which lets a test plant a damaged record.
    void WriteSave(const std::string& text) const {
        fs::create_directories(SaveFile().parent_path());
        std::ofstream(SaveFile()) << text;
    }
    // Loads the first scene and runs one frame, after which the manager and its level are in
    // place. It returns null when there is no manager, so callers assert on the result before
    // using it. The load is checked with EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    GameManager* Boot() {
        EXPECT_TRUE(GameScenes::LoadFirst());
        Frames(1);
        return runtime->FindObjectOfType<GameManager>();
    }
    static void Push(Engine::PointerInput::Kind kind, float x, float y) {
        Engine::PointerInput e;
        e.kind = kind;
        // The same id for each event makes a Down, Move and Up pushed in turn one and the same
        // finger.
        e.id = 3;
        e.x = x;
        e.y = y;
        Engine::PlatformEvents::Push(e);
    }
    fs::path data;
};

}  // namespace

TEST_F(GameBootTest, SceneFillsTheRegistryAndLoadsTheFirstLevelUnderTheManager) {
    GameManager* manager = Boot();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(ServiceLocator::Resolve<GameManager>(), manager);
    ASSERT_NE(ServiceLocator::Resolve<GameUI>(), nullptr);
    ASSERT_NE(ServiceLocator::Resolve<BatteryFactory>(), nullptr);
    ASSERT_NE(ServiceLocator::Resolve<GameCameraManager>(), nullptr);
    // The manager must hold the very objects the registry gives out, so the addresses are
    // compared.
    EXPECT_EQ(manager->UI(), ServiceLocator::Resolve<GameUI>());
    EXPECT_EQ(manager->CameraManager(), ServiceLocator::Resolve<GameCameraManager>());

    ASSERT_NE(manager->Model(), nullptr);
    // With no save file the record comes from the parameter asset: index 0 and no money.
    EXPECT_EQ(manager->Model()->levelIndex, 0);
    EXPECT_EQ(manager->Model()->Money().Value(), 0);
    Level* level = manager->CurrentLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->transform()->parent(), manager->transform());
    EXPECT_EQ(level->gameObject()->name(), "Level4");
    EXPECT_EQ(level->transform()->position(), Engine::Vector3(0.f));

    // Init reached the players and bound the vacbot to the model.
    ASSERT_NE(level->Collector(), nullptr);
    ASSERT_NE(level->Vacbot(), nullptr);
    EXPECT_EQ(level->Collector()->level(), level);
    EXPECT_EQ(level->Vacbot()->MaxPower(), 500);
    // No frame runs between adding the power and reading the width, so the vacbot has to follow
    // the model at once and not in its next update.
    manager->Model()->Vacbot().AddPower(250);
    EXPECT_FLOAT_EQ(level->Vacbot()->Width(), 2.25f);  // its size follows the power
    // Booting chooses no player; that waits for a call to SetPlayer.
    EXPECT_EQ(level->ActivePlayer(), nullptr);
    EXPECT_FALSE(fs::exists(SaveFile()));  // nothing is written until a level is completed
}

TEST_F(GameBootTest, SavedIndexWrapsAroundTheLevelList) {
    WriteSave("{\"money\":250,\"level\":3}\n");
    GameManager* manager = Boot();
    ASSERT_NE(manager, nullptr);
    // The model keeps the index as saved. Only the lookup wraps: with one level in the list, 3 % 1
    // = 0 picks the first entry.
    EXPECT_EQ(manager->Model()->levelIndex, 3);
    EXPECT_EQ(manager->Model()->Money().Value(), 250);
    ASSERT_NE(manager->CurrentLevel(), nullptr);  // one level in the list plays for every index
    EXPECT_EQ(manager->CurrentLevel()->gameObject()->name(), "Level4");
}

// A record that names no level is unusable: it is reported and kept aside, and a new game
// plays rather than the scene waiting for good without a level.
TEST_F(GameBootTest, NegativeSavedIndexIsKeptAsideAndANewGamePlays) {
    // The text is valid JSON and the number is readable, so it is the value that gets the record
    // refused.
    WriteSave("{\"level\":-1}");
    Engine::LogCapture log;
    GameManager* manager = Boot();
    ASSERT_NE(manager, nullptr);
    EXPECT_NE(manager->CurrentLevel(), nullptr);
    // The record in memory is the new game's, so the -1 does not live on to be saved again.
    EXPECT_EQ(GameData::Instance().level, 0);
    // The save's error, and that of a build without an SDK key set (the ads wrapper's).
    int errors = 0;
    // The errors are counted by hand so that the ads wrapper's line can be left out. It is matched
    // as a whole, so a change to that message has to be made here too.
    for (const auto& line : log.lines())
        errors += line.level == Engine::LogLevel::Error &&
                  line.text != "No MediationSDK Key. Iniialization Skipped.";
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(log.Contains(SaveFile().string() + ": /level"));
    // The refused file is kept under its own name with ".bad" added, so the player's data can
    // still be looked at.
    EXPECT_TRUE(fs::exists(SaveFile().string() + ".bad"));
}

TEST_F(GameBootTest, RecordIsReadOncePerProcessAndSavedAdvanced) {
    ASSERT_NE(Boot(), nullptr);
    // Held by reference: the change below is made to the live record, and its address is compared
    // after the reload.
    GameData& record = GameData::Instance();
    EXPECT_EQ(record.money, 0);
    EXPECT_EQ(record.level, 0);
    ++record.level;
    std::string error;
    ASSERT_TRUE(record.Save(&error)) << error;
    // Read as raw bytes, because the comparison covers the exact text with its closing newline.
    std::ifstream in(SaveFile(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "{\"money\":0,\"level\":1}\n");

    // A reload builds a new scene on the same record; the file is not read again.
    WriteSave("{\"money\":9,\"level\":9}");
    // Only the address is used once the new scene is loaded; the object behind it belongs to the
    // old scene.
    GameManager* before = runtime->FindObjectOfType<GameManager>();
    Engine::SceneManager::LoadScene(GameScenes::kGameScene);
    Frames(1);
    GameManager* after = runtime->FindObjectOfType<GameManager>();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(ServiceLocator::Resolve<GameManager>(), after);
    EXPECT_EQ(&GameData::Instance(), &record);
    // The index is 1, the value raised in memory. A second read of the file would have given the 9
    // just planted there.
    EXPECT_EQ(after->Model()->levelIndex, 1);
}

TEST_F(GameBootTest, LevelTurnsTouchesIntoItsStreamsWhileActive) {
    GameManager* manager = Boot();
    ASSERT_NE(manager, nullptr);
    Level* level = manager->CurrentLevel();
    ASSERT_NE(level, nullptr);
    // The streams are copied into plain lists, so a missing, doubled or misplaced event shows up
    // in the comparison.
    std::vector<Engine::Vector2> starts, drags;
    level->onTouchStartSubject.Subscribe([&](const Engine::Vector2& p) { starts.push_back(p); });
    level->onDragSubject.Subscribe([&](const Engine::Vector2& d) { drags.push_back(d); });
    // Each event gets a frame of its own. The Down gives a start at (270, 300). The Move to (290,
    // 300) gives a drag of (20, 0), the distance from the last position and not the position
    // itself. The Up adds to neither list.
    Push(Engine::PointerInput::Kind::Down, 270, 300);
    Frames(1);
    Push(Engine::PointerInput::Kind::Move, 290, 300);
    Frames(1);
    Push(Engine::PointerInput::Kind::Up, 290, 300);
    Frames(1);
    EXPECT_EQ(starts, (std::vector<Engine::Vector2>{{270, 300}}));
    EXPECT_EQ(drags, (std::vector<Engine::Vector2>{{20, 0}}));

    // An inactive level must let touches pass: another Down and Move are pushed, and both lists
    // stay at one entry.
    level->gameObject()->SetActive(false);
    Push(Engine::PointerInput::Kind::Down, 10, 10);
    Push(Engine::PointerInput::Kind::Move, 30, 10);
    Frames(1);
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_EQ(drags.size(), 1u);
}

TEST_F(GameBootTest, LevelChoosesItsActivePlayerAndPassesOnFloorRewards) {
    GameManager* manager = Boot();
    ASSERT_NE(manager, nullptr);
    Level* level = manager->CurrentLevel();
    ASSERT_NE(level, nullptr);
    level->SetPlayer(Level::PlayerType::Collector);
    EXPECT_EQ(level->ActivePlayer(), level->Collector());
    // A value that names neither player leaves the choice as it was, so the collector set just
    // before stays active.
    level->SetPlayer(static_cast<Level::PlayerType>(2));
    EXPECT_EQ(level->ActivePlayer(), level->Collector());
    level->SetPlayer(Level::PlayerType::Vacbot);
    EXPECT_EQ(level->ActivePlayer(), level->Vacbot());

    std::vector<CleanRewardData> rewards;
    // The subscription is on the level while the rewards below are sent through the floor, so they
    // arrive only if Init joined the two streams.
    level->onRewardEarned.Subscribe([&](const CleanRewardData& r) { rewards.push_back(r); });
    auto* floor = level->GetComponentInChildren<DirtyFloor>();
    ASSERT_NE(floor, nullptr);
    EXPECT_FALSE(floor->checkers().empty());  // Init laid its grid
    floor->onRewardEarned.OnNext({Engine::Vector3{1, 0, 2}, 10});
    floor->onRewardEarned.OnNext({Engine::Vector3{3, 0, 2}, 20});
    // Asserted before the second entry is read. The rewards come through one for one and in order,
    // so entry 1 is the one worth 20.
    ASSERT_EQ(rewards.size(), 2u);
    EXPECT_EQ(rewards[1].money, 20);

    // The level's trigger streams are those of its two volumes.
    std::vector<EventTrigger::PlayerEventTrigger*> volumes;
    // The search fills the list in hierarchy order, and the checks below rely on it: the vacbot's
    // volume comes first, the goal's second. Swapping them in the template would break this test.
    level->gameObject()->GetComponentsInChildren(volumes);
    ASSERT_EQ(volumes.size(), 2u);
    // Equal addresses show that the level hands out the volume's own stream and not a copy fed
    // from it.
    EXPECT_EQ(&level->VacbotEventTrigger(), &volumes[0]->onTrigger);
    EXPECT_EQ(&level->GoalEventTrigger(), &volumes[1]->onTrigger);
}

TEST_F(GameBootTest, ParameterAssetPicksLevelsWithWrapAround) {
    std::string error;
    // The three entries name the same template on purpose. Results are compared by their place in
    // the list, which tells the entries apart even though the paths are equal.
    auto three = GameParameter::FromJson(
        R"({"_newGameData": {"money": 5, "level": 2},
            "_levels": ["Levels/Level1", "Levels/Level1", "Levels/Level1"]})",
        "three.json", error);
    ASSERT_TRUE(three) << error;
    GameParameter::SetInstance(three);
    EXPECT_EQ(GameParameter::NewGameData()->money, 5);
    EXPECT_EQ(GameParameter::GetLevel(0), &three->levels()[0]);
    // With three entries, index 3 wraps to 3 % 3 = 0 and index 4 to 4 % 3 = 1. A negative index
    // does not wrap; it gives null.
    EXPECT_EQ(GameParameter::GetLevel(3), &three->levels()[0]);
    EXPECT_EQ(GameParameter::GetLevel(4), &three->levels()[1]);
    EXPECT_EQ(GameParameter::GetLevel(-1), nullptr);

    // An empty list parses without complaint here, though the asset check counts it as an error.
    // The lookup then has no length to wrap by and must answer null.
    auto none = GameParameter::FromJson(R"({"_levels": []})", "none.json", error);
    ASSERT_TRUE(none) << error;
    GameParameter::SetInstance(none);
    EXPECT_EQ(GameParameter::GetLevel(0), nullptr);
    GameParameter::SetInstance(nullptr);
}

// Playing a level reads its own template only. One that is no level is this asset's error
// when that level is asked for, logged once however often it is asked, and the rest play.
TEST_F(GameBootTest, ParameterAssetReadsALevelWhenItIsFirstAskedFor) {
    std::string error;
    // The middle entry is a template that exists but is a player. Parsing accepts it, since the
    // template is not opened yet; a path with no file behind it is refused at once, as the test of
    // bad assets shows.
    auto parameter = GameParameter::FromJson(
        R"({"_levels": ["Levels/Level2", "Prefabs/Players/Collector", "Levels/Level3"]})",
        "lazy.json", error);
    ASSERT_TRUE(parameter) << error;
    GameParameter::SetInstance(parameter);
    // Parsing alone must not load the template. This has to be checked before the first GetLevel,
    // which loads it.
    EXPECT_FALSE(Engine::Resources::IsLoaded<Engine::Prefab>("Levels/Level2"));
    const auto* first = GameParameter::GetLevel(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(*first);
    EXPECT_EQ(first->path(), "Levels/Level2");
    EXPECT_TRUE(Engine::Resources::IsLoaded<Engine::Prefab>("Levels/Level2"));
    // The neighbour in the list is still unread: asking for one level costs one template.
    EXPECT_FALSE(Engine::Resources::IsLoaded<Engine::Prefab>("Levels/Level3"));

    Engine::LogCapture log;
    EXPECT_EQ(GameParameter::GetLevel(1), nullptr);
    // 4 % 3 = 1, so this is a second demand for the bad entry under another index. The error count
    // below stays at 1 because the failure belongs to the entry, not to the index asked for.
    EXPECT_EQ(GameParameter::GetLevel(4), nullptr);  // the same one, around the list
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
    EXPECT_TRUE(
        log.Contains("lazy.json: /_levels/1: the template \"Prefabs/Players/Collector\" "
                     "has no Level component on its root"));
    EXPECT_NE(GameParameter::GetLevel(2), nullptr);
    // The bad entry stays in the list as an empty reference. Removing it would shift the levels
    // after it and change what each saved index plays.
    EXPECT_EQ(parameter->levels().size(), 3u);
    EXPECT_FALSE(parameter->levels()[1]);
    GameParameter::SetInstance(nullptr);
}

TEST_F(GameBootTest, BadParameterAssetNamesTheFileAndField) {
    struct Case {
        const char* text;
        const char* field;
    };
    // Each text is paired with the field its error must name. "_level" stands for a key that is
    // not known, which is refused and not ignored. The lowest 32-bit number fits the type and is
    // still refused as negative money. The lone brace fails before any field is reached, so only
    // the file name can be expected.
    const Case cases[] = {
        {R"({"_newGameData": {"money": "lots"}})", "/_newGameData/money"},
        {R"({"_levels": ["Levels/Nowhere"]})", "/_levels/0"},
        {R"({"_levels": "Levels/Level1"})", "/_levels"},
        {R"({"_level": []})", "/_level"},
        {R"({"_newGameData": {"level": -1}, "_levels": ["Levels/Level1"]})", "/_newGameData/level"},
        {R"({"_newGameData": {"money": -2147483648}, "_levels": ["Levels/Level1"]})",
         "/_newGameData/money"},
        {"{", "bad.json"},
    };
    for (const Case& c : cases) {
        Engine::LogCapture log;
        // Fresh for each case, so a message left by an earlier one cannot satisfy the checks. They
        // use EXPECT so that one failing case does not hide the rest.
        std::string error;
        EXPECT_EQ(GameParameter::FromJson(c.text, "bad.json", error), nullptr) << c.text;
        EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
}

TEST_F(GameBootTest, UnreadableSaveStartsFromTheNewGameRecord) {
    // The text stops in the middle of a value, as a write cut short would leave it.
    WriteSave("{\"money\":");
    Engine::LogCapture log;
    GameManager* manager = Boot();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->Model()->levelIndex, 0);
    EXPECT_EQ(manager->Model()->Money().Value(), 0);
    EXPECT_NE(manager->CurrentLevel(), nullptr);
    // The save's path must be in the log, so the message says which file was given up.
    EXPECT_TRUE(log.Contains(SaveFile().string()));
    EXPECT_TRUE(fs::exists(SaveFile().string() + ".bad"));
}

TEST_F(GameBootTest, LevelWithoutPlayersOrVolumesNamesThemInsteadOfCrashing) {
    auto* go = Engine::GameObject::Create("Bare");
    // Added from code and not from a template, so none of the level's references to players and
    // volumes is set.
    Level* level = go->AddComponent<Level>();
    GameModel model(GameData{});
    // Started before Init, which is where the unset fields are reported.
    Engine::LogCapture log;
    level->Init(model);
    bool fired = false;
    // With no volume behind them the two streams must still be there to subscribe to. They stay
    // silent, so callers need no null check of their own.
    level->VacbotEventTrigger().Subscribe([&](Player*) { fired = true; });
    level->GoalEventTrigger().Subscribe([&](Player*) { fired = true; });
    // All four fields must be named in one Init: stopping at the first would hide the others.
    for (const char* field : {"_collector", "_vacbot", "_vacbotEvent", "_goalEvent"})
        EXPECT_TRUE(log.Contains(std::string("\"") + field + "\" is not set")) << field;
    EXPECT_FALSE(fired);
}

namespace {
// Records its entries and exits in the machine's shared log; may hand over on entry.
class LoggedState : public Util::Pattern::State<GameManager> {
public:
    // The list is held by reference so that several states write to the same one, which shows the
    // order of calls across states. It belongs to the test, which declares it ahead of the states.
    LoggedState(GameManager& m, std::vector<std::string>& log, std::string name)
        : State(m), _log(log), _name(std::move(name)) {}
    void OnEnterState() override {
        _log.push_back("enter " + _name);
        // The entry is logged before the handover, so "enter" comes ahead of the "exit" that the
        // handover causes. Moving the pointer out leaves this state with no hold on its successor.
        // The handover comes last, as the machine may let go of this state during it.
        if (next) MoveToNextState(std::move(next));
    }
    void OnExitState() override { _log.push_back("exit " + _name); }
    // Set by the test before the state is entered; left null, the state stays until the machine is
    // told to change.
    std::shared_ptr<Util::Pattern::IState<GameManager>> next;

private:
    std::vector<std::string>& _log;
    std::string _name;
};
}  // namespace

TEST_F(GameBootTest, GameManagerExitsRecordsThenEntersAndChainsWithinOneCall) {
    // A bare manager with no scene and no frames run, so the only states it passes through are
    // those given here.
    auto* manager = Engine::GameObject::Create("Manager")->AddComponent<GameManager>();
    std::vector<std::string> log;
    auto a = std::make_shared<LoggedState>(*manager, log, "a");
    auto b = std::make_shared<LoggedState>(*manager, log, "b");
    auto c = std::make_shared<LoggedState>(*manager, log, "c");
    // A copy: the test keeps its own hold on c, which it needs for the comparison further down.
    b->next = c;
    manager->SetState(a);
    // Setting the current state again is not skipped: a is exited and entered once more. The null
    // that follows exits it and enters nothing.
    manager->SetState(a);
    manager->SetState(nullptr);
    EXPECT_EQ(manager->CurrentState(), nullptr);
    // A weak pointer watches b without keeping it alive. The test's own pointer is moved into the
    // call below, so after the handover to c nothing may hold b any longer.
    std::weak_ptr<LoggedState> watchB = b;
    manager->SetState(std::move(b));
    // One call went through b and ended on c, with no frame between: the change asked for inside
    // OnEnterState is carried out before SetState returns.
    EXPECT_EQ(manager->CurrentState(), c.get());
    EXPECT_TRUE(watchB.expired());
    // The first four entries come from a, a and null; the last three from the single call with b.
    // Each exit stands ahead of the next entry.
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "enter a", "exit a", "enter b",
                                             "exit b", "enter c"}));
}
