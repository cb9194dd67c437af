// The game's sounds in its own scene, on the null device: nothing before the first touch,
// the music from it, an effect at each event, and the player's settings obeyed.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "game/flow/PlayerSettings.h"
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
    Pay();
    EXPECT_EQ(Plays("Payment"), 2);
    // Further touches do not restart the music.
    FirstTouch();
    EXPECT_EQ(Plays("Bgm"), 1);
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

TEST_F(GameSoundsTest, AMutedRunPlaysNothing) {
    PlayerSettings::SetMutedForRun(true);
    ASSERT_NE(Boot(), nullptr);
    Frames(2);
    FirstTouch();
    Pay();
    EXPECT_TRUE(Engine::AudioSystem::playCounts().empty());
}

}  // namespace
