// The juice and the comforts in the game's own scene, headless: each event gives its haptic
// pulse, sound and flash as the settings allow; the start hint, the progress bar and the
// settings panel follow the game and the finger.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/sdk/Haptics.h"
#include "engine/ui/Image.h"
#include "game/objects/Level.h"
#include "game/model/PlayerSettings.h"
#include "game/juice/GameJuice.h"
#include "game/juice/PlayerComforts.h"
#include "game/flow/CollectorGameState.h"
#include "game/flow/WaitForInputGameState.h"
#include "game/objects/Enemy.h"
#include "game/objects/GoalObject.h"
#include "game/players/VacbotPlayer.h"
#include "game/states/GameSceneFixture.h"

using namespace Dustdash;
using Data::PlayerSettings;
using Engine::Sdk::Haptics;
using Engine::Sdk::HapticType;

namespace {

class GameJuiceTest : public Testing::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        PlayerSettings::ForgetInstance();
        Haptics::ClearHistory();
        Engine::Screen::SetSize(540, 960);
    }
    void TearDown() override {
        GameSceneTest::TearDown();
        PlayerSettings::ForgetInstance();
        Engine::Time::SetTimeScale(1.0);
    }
    static int Plays(const std::string& clip) {
        const auto& counts = Engine::AudioSystem::playCounts();
        auto it = counts.find(clip);
        return it == counts.end() ? 0 : it->second;
    }
    static int Pulses(HapticType type) {
        int n = 0;
        for (const auto& p : Haptics::history()) n += p.type == type;
        return n;
    }
    Engine::GameObject* Child(Engine::Component* root, std::initializer_list<const char*> path) {
        Engine::Transform* t = root ? root->transform() : nullptr;
        for (const char* name : path) t = t ? t->Find(name) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    float FlashAlpha() {
        auto* juice = runtime->FindObjectOfType<GameJuice>();
        auto* flash = Child(juice, {"FlashCanvas", "Flash"});
        return flash ? flash->GetComponent<Engine::Image>()->color().a : -1.f;
    }
    void Tap(float x, float y) {
        Touch(Engine::PointerInput::Kind::Down, x, y);
        Frames(2);
        Touch(Engine::PointerInput::Kind::Up, x, y);
        Frames(2);
    }
    Enemy* AnyEnemy() {
        std::vector<Enemy*> enemies;
        Level()->gameObject()->GetComponentsInChildren(enemies, true);
        return enemies.empty() ? nullptr : enemies.front();
    }
};

TEST_F(GameJuiceTest, AKnockBackFlashesBuzzesAndSoundsAsTheSettingsAllow) {
    const struct {
        bool effects, vibration;
    } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    ASSERT_NE(Boot(), nullptr);
    Frames(2);
    VacbotPlayer* vacbot = Level()->Vacbot();
    ASSERT_NE(vacbot, nullptr);
    int heard = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "effects " << c.effects << " vibration " << c.vibration);
        PlayerSettings::Instance().SetEffects(c.effects);
        PlayerSettings::Instance().SetVibration(c.vibration);
        Haptics::ClearHistory();
        Frames(30);  // the last flash has faded
        EXPECT_FLOAT_EQ(FlashAlpha(), 0.f);
        vacbot->onKnockBack.OnNext(Engine::unit);
        Frames(2);
        EXPECT_EQ(FlashAlpha() > 0.1f, c.effects);
        EXPECT_EQ(Pulses(HapticType::HeavyImpact), c.vibration ? 1 : 0);
        heard += c.effects;
        EXPECT_EQ(Plays("KnockBack"), heard);
    }
}

TEST_F(GameJuiceTest, SwallowedEnemiesAndGoalPickupsEachGiveTheirPulseAndSound) {
    ASSERT_NE(Boot(), nullptr);
    Frames(2);
    VacbotPlayer* vacbot = Level()->Vacbot();
    std::vector<Goal::GoalObject*> goals;
    Level()->gameObject()->GetComponentsInChildren(goals, true);
    ASSERT_FALSE(goals.empty());
    vacbot->onEnemySwallowed.OnNext(AnyEnemy());
    goals.front()->onPickedUp.OnNext(Engine::unit);
    Frames(3);
    EXPECT_EQ(Pulses(HapticType::MediumImpact), 1);
    EXPECT_EQ(Pulses(HapticType::LightImpact), 1);
    EXPECT_EQ(Plays("Swallow"), 1);
    EXPECT_EQ(Plays("Goal"), 1);
}

TEST_F(GameJuiceTest, TheHintWaitsForTheFirstTouchAndTheProgressBarRunsWithThePlayer) {
    ASSERT_NE(Boot(), nullptr);
    Frames(5);
    auto* comforts = runtime->FindObjectOfType<PlayerComforts>();
    ASSERT_NE(comforts, nullptr);
    Engine::GameObject* hint = Child(comforts, {"Hint"});
    Engine::GameObject* bar = Child(comforts, {"ProgressBar"});
    ASSERT_TRUE(hint && bar);
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_FALSE(bar->activeSelf());
    Tap(270, 300);
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_TRUE(bar->activeSelf());
    const float early = comforts->Progress();
    Frames(120);
    EXPECT_GT(comforts->Progress(), early);
    EXPECT_LT(comforts->Progress(), 0.5f);
}

// A touch on a button is the button's alone: the gear, a switch of the panel and the panel's OK
// start no run, and a drag that begins on the gear steers nothing; the next touch off the
// buttons starts the run.
TEST_F(GameJuiceTest, TouchesOnTheButtonsNeverStartTheRun) {
    ASSERT_NE(Boot(), nullptr);
    Frames(5);
    auto* comforts = runtime->FindObjectOfType<PlayerComforts>();
    ASSERT_NE(comforts, nullptr);
    const Engine::Vector3 start = Collector()->transform()->position();
    int touchStarts = 0;
    Level()->onTouchStartSubject.Subscribe([&](const Engine::Vector2&) { ++touchStarts; });
    Tap(55, 904);  // the gear
    ASSERT_TRUE(comforts->settingsOpen());
    Tap(270, 520);  // the effects switch
    Tap(270, 520);  // and back
    Tap(270, 360);  // OK, at the bottom of the panel
    EXPECT_FALSE(comforts->settingsOpen());
    EXPECT_EQ(touchStarts, 0);
    EXPECT_TRUE(GameStateIs<State::WaitForInputGameState>());
    // Pressed on the gear and dragged away over the track: still the gear's.
    Touch(Engine::PointerInput::Kind::Down, 55, 904);
    Frames(2);
    for (int x = 80; x <= 300; x += 20) {
        Touch(Engine::PointerInput::Kind::Move, static_cast<float>(x), 700);
        Frames(1);
    }
    Touch(Engine::PointerInput::Kind::Up, 300, 700);
    Frames(2);
    if (comforts->settingsOpen()) comforts->SetSettingsOpen(false);
    EXPECT_EQ(touchStarts, 0);
    EXPECT_TRUE(GameStateIs<State::WaitForInputGameState>());
    // Not steered sideways, not run forward (it only settles on the track).
    EXPECT_NEAR(Collector()->transform()->position().x, start.x, 1e-3f);
    EXPECT_NEAR(Collector()->transform()->position().z, start.z, 1e-3f);
    // A touch on the track starts the run.
    Tap(270, 300);
    EXPECT_EQ(touchStarts, 1);
    EXPECT_TRUE(GameStateIs<State::CollectorGameState>());
}

TEST_F(GameJuiceTest, TheSettingsButtonOpensAPanelWhoseSwitchesAreKeptInTheSettingsFile) {
    ASSERT_NE(Boot(), nullptr);
    Frames(5);
    auto* comforts = runtime->FindObjectOfType<PlayerComforts>();
    ASSERT_NE(comforts, nullptr);
    Engine::GameObject* panel = Child(comforts, {"SettingsPanel"});
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf());
    // The gear at the top left (window pixels from the bottom-left).
    Tap(55, 904);
    ASSERT_TRUE(comforts->settingsOpen());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(Engine::Time::timeScale(), 0.f) << "the game stands still behind the panel";

    // The effects row, in the middle of the panel.
    Tap(270, 520);
    EXPECT_FALSE(PlayerSettings::Instance().effects);
    EXPECT_TRUE(PlayerSettings::Instance().music);
    EXPECT_TRUE(PlayerSettings::Instance().vibration);
    PlayerSettings::ForgetInstance();
    EXPECT_FALSE(PlayerSettings::Instance().effects) << "kept in the file";
    EXPECT_TRUE(std::filesystem::exists(data / PlayerSettings::Path));

    comforts->SetSettingsOpen(false);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Engine::Time::timeScale(), 1.f);
}

}  // namespace
