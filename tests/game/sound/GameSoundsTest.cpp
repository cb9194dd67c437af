// The game's sounds in its own scene, on the null device: nothing before the first touch,
// the music from it, an effect at each event, and the player's settings obeyed.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/ui/PointerEventData.h"
#include "game/flow/GameScenes.h"
#include "game/model/PlayerSettings.h"
#include "game/objects/AdditionGate.h"
#include "game/objects/SubstractionGate.h"
#include "game/sound/GameSounds.h"
#include "game/ui/ButtonPressAnimation.h"
#include "game/states/GameSceneFixture.h"
#include "lib/sound/SoundManager.h"

using namespace Dustdash;
using Bexlo::SoundManager;
using Data::PlayerSettings;

namespace {

class GameSoundsTest : public Testing::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        PlayerSettings::ForgetInstance();
    }
    void TearDown() override {
        Engine::InputScriptPlayer::Stop();
        PlayerSettings::SetMutedForRun(false);
        GameSceneTest::TearDown();
        PlayerSettings::ForgetInstance();
    }
    static int Plays(const std::string& clip) {
        const auto& counts = Engine::AudioSystem::playCounts();
        auto it = counts.find(clip);
        return it == counts.end() ? 0 : it->second;
    }
    void FirstTouch() {
        Touch(Engine::PointerInput::Kind::Down, 270, 300);
        Frames(1);
        Touch(Engine::PointerInput::Kind::Up, 270, 300);
        Frames(3);  // the clip loads, then starts
    }
    // One payment through the level's stream, as a money checker's would arrive.
    void Pay() {
        Level()->onRewardEarned.OnNext(CleanRewardData{Engine::Vector3{0.f}, 10});
        Frames(3);
    }
    // The pitch of the effect channel that plays the payment tick.
    static float PaymentPitch() {
        for (auto* source : Engine::Runtime::Get()->FindObjectsOfType<Engine::AudioSource>(true))
            if (source->clip() && source->clip()->name() == "Payment") return source->pitch();
        return 0.f;
    }
};

TEST_F(GameSoundsTest, TheMusicStartsWithTheFirstTouchAndPaymentsTick) {
    ASSERT_NE(Boot(), nullptr);
    Frames(30);
    ASSERT_NE(SoundManager::Instance(), nullptr);
    EXPECT_TRUE(Engine::AudioSystem::playCounts().empty());
    FirstTouch();
    EXPECT_EQ(Plays("Bgm"), 1);
    EXPECT_TRUE(SoundManager::Instance()->BgmPlaying());
    EXPECT_TRUE(SoundManager::Instance()->BgmLooping());
    Pay();
    EXPECT_EQ(Plays("Payment"), 1);
    EXPECT_FLOAT_EQ(PaymentPitch(), 1.f);
    // Payments closer than a sixth of a second tick once: a completed floor's ten bonus
    // payments in half a second do not rattle.
    Pay();
    Pay();
    EXPECT_EQ(Plays("Payment"), 1);
    // Those that keep coming tick six times a second at most, each a step higher.
    Frames(5);
    Pay();
    EXPECT_EQ(Plays("Payment"), 2);
    const float second = PaymentPitch();
    EXPECT_GT(second, 1.f);
    Frames(10);
    Pay();
    EXPECT_EQ(Plays("Payment"), 3);
    EXPECT_GT(PaymentPitch(), second);
    // After a pause the next streak starts at the bottom again.
    Frames(60);
    Pay();
    EXPECT_EQ(Plays("Payment"), 4);
    EXPECT_FLOAT_EQ(PaymentPitch(), 1.f);
    // Further touches do not restart the music.
    FirstTouch();
    EXPECT_EQ(Plays("Bgm"), 1);
}

// A level's reload (a game over, or the next level) keeps the sound manager and its music: the
// piece plays on, and the new scene's first touch does not start it again.
TEST_F(GameSoundsTest, TheMusicCarriesOnThroughALevelReload) {
    ASSERT_NE(Boot(), nullptr);
    Frames(2);
    FirstTouch();
    ASSERT_EQ(Plays("Bgm"), 1);
    const Engine::Ref<SoundManager> manager = SoundManager::Instance();
    const Engine::Ref<GameManager> firstScene = Manager();
    for (int reload = 0; reload < 2; ++reload) {
        Engine::SceneManager::LoadScene(0);
        Frames(3);
        ASSERT_NE(Manager(), nullptr);
        EXPECT_EQ(SoundManager::Instance(), manager.get());
        EXPECT_TRUE(SoundManager::Instance()->BgmPlaying());
        FirstTouch();
        Frames(30);
        EXPECT_EQ(Plays("Bgm"), 1);
        EXPECT_TRUE(SoundManager::Instance()->BgmPlaying());
    }
    EXPECT_EQ(firstScene.get(), nullptr);  // the scene itself was made anew
    EXPECT_EQ(runtime->FindObjectsOfType<SoundManager>().size(), 1u);
}

// The first level's run: press, steer into the left lane, and the runner picks up batteries
// and goes through the gates on its way to the vacbot.
TEST_F(GameSoundsTest, ACollectorRunSoundsItsPickupsAndGates) {
    Engine::Screen::SetSize(540, 960);
    std::string error;
    auto script = Engine::InputScript::Parse(R"([
        {"t": 0.5, "touch": "down", "x": 270, "y": 300},
        {"t": 0.7, "touch": "move", "x": 200, "y": 300},
        {"t": 0.9, "touch": "move", "x": 101, "y": 300},
        {"t": 4.0, "touch": "up", "x": 101, "y": 300}])",
                                             "run script", error);
    ASSERT_TRUE(script) << error;
    ASSERT_NE(Boot(), nullptr);
    std::vector<AdditionGate*> plus;
    std::vector<SubstractionGate*> minus;
    Level()->gameObject()->GetComponentsInChildren(plus, true);
    Level()->gameObject()->GetComponentsInChildren(minus, true);
    Engine::InputScriptPlayer::Play(std::move(*script));
    Frames(60 * 15);
    int plusPassed = 0, minusPassed = 0;
    for (auto* g : plus) plusPassed += g->hasActivated();
    for (auto* g : minus) minusPassed += g->hasActivated();
    ASSERT_GT(plusPassed + minusPassed, 0);
    EXPECT_EQ(Plays("Bgm"), 1);
    EXPECT_EQ(Plays("GatePlus"), plusPassed);
    EXPECT_EQ(Plays("GateMinus"), minusPassed);
    EXPECT_GT(Plays("Battery"), 0);
}

TEST_F(GameSoundsTest, AButtonOfTheSceneClicksWhenPressed) {
    ASSERT_TRUE(GameScenes::LoadFirst());
    // A button of the scene, in place before the first frame as the scene's own would be.
    auto* button =
        Engine::GameObject::Create("Button")->AddComponent<Bexlo::UI::ButtonPressAnimation>();
    Frames(3);
    Engine::PointerEventData event;
    button->OnPointerDown(event);
    button->OnPointerUp(event);
    Frames(1);
    EXPECT_EQ(Plays("Button"), 1);
}

TEST_F(GameSoundsTest, TheSettingsSilenceMusicAndEffectsApart) {
    ASSERT_NE(Boot(), nullptr);
    Frames(2);
    FirstTouch();
    PlayerSettings::Instance().SetMusic(false);
    Frames(40);  // the music fades out
    EXPECT_FALSE(SoundManager::Instance()->BgmPlaying());
    PlayerSettings::Instance().SetEffects(false);
    Pay();
    EXPECT_EQ(Plays("Payment"), 0);
    PlayerSettings::Instance().SetEffects(true);
    Pay();
    EXPECT_EQ(Plays("Payment"), 1);
    PlayerSettings::Instance().SetMusic(true);
    Frames(3);
    EXPECT_TRUE(SoundManager::Instance()->BgmPlaying());
    EXPECT_EQ(Plays("Bgm"), 2);
}

TEST_F(GameSoundsTest, EveryClipOfTheGameIsASoundUnderTheManagersFolder) {
    ASSERT_NE(Boot(), nullptr);
    auto* sounds = runtime->FindObjectOfType<GameSounds>();
    ASSERT_NE(sounds, nullptr);
    const auto names = sounds->ClipNames();
    EXPECT_EQ(names.size(), 10u);
    Frames(3);  // preloaded at the start
    for (const std::string& name : names) {
        EXPECT_FALSE(SoundManager::Instance()->IsClipLoading(name)) << name;
        auto clip = Engine::Resources::Load<Engine::AudioClip>("Sounds/" + name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->length(), 0.04f) << name;
        // The music plays a minute or more before it comes round again; the effects are short.
        if (name == names.front())
            EXPECT_GE(clip->length(), 60.f) << name;
        else
            EXPECT_LT(clip->length(), 2.f) << name;
    }
}

TEST_F(GameSoundsTest, AMutedRunPlaysNothing) {
    PlayerSettings::SetMutedForRun(true);
    ASSERT_NE(Boot(), nullptr);
    Frames(2);
    FirstTouch();
    Pay();
    EXPECT_TRUE(Engine::AudioSystem::playCounts().empty());
}

}  // namespace
