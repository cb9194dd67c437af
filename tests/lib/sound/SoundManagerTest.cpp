// The sound manager on the null device: its channels, the decibel rule, the refusal rule,
// the choice of an SE channel, the BGM switch and reservation, stops and fades.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/lib/sound/SoundFixture.h"

namespace {

using Bexlo::SoundManager;
using Engine::AudioSource;
using Peer = Bexlo::SoundManagerTestPeer;

class SoundManagerTest : public Testing::SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        for (const auto& [name, seconds] :
             {std::pair{"A", 0.3f}, {"B", 0.1f}, {"C", 0.2f}, {"D", 0.4f}, {"E", 0.1f}})
            WriteWav(std::string("Sounds/") + name, seconds);
        WriteWav("Sounds/Tune", 2.f);
        WriteWav("Sounds/Other", 2.f);
    }
    // A manager whose clips have loaded, so that requests start within the call.
    SoundManager& Ready(Peer::Settings settings = {}) {
        SoundManager& m = MakeManager(settings);
        m.Preload(std::vector<std::string>{"A", "B", "C", "D", "E", "Tune", "Other"}, false);
        Frames(2);
        m.ManualUpdate(0);  // the cache takes the finished loads over
        EXPECT_FALSE(m.IsAnyClipLoading(std::vector<std::string>{"A", "Tune"}));
        return m;
    }
    static AudioSource& SeSource(SoundManager& m, int i) { return *Peer::Se(m, i).Source(); }
    static AudioSource& BgmSource(SoundManager& m, int i) { return *Peer::Bgm(m, i).Source(); }
    static std::string ClipOf(AudioSource& s) { return s.clip() ? s.clip()->name() : ""; }
};

TEST(Decibels, ConvertBothWays) {
    EXPECT_FLOAT_EQ(Peer::FromDecibel(0), 1.f);
    EXPECT_FLOAT_EQ(Peer::FromDecibel(-20), 0.1f);
    EXPECT_FLOAT_EQ(Peer::FromDecibel(-80), 0.0001f);
    EXPECT_FLOAT_EQ(Peer::FromDecibel(6), 1.9952623f);
    EXPECT_FLOAT_EQ(Peer::ToDecibel(1), 0.f);
    EXPECT_FLOAT_EQ(Peer::ToDecibel(0.1f), -20.f);
    EXPECT_EQ(Peer::ToDecibel(0), -3.4028235e38f);
    EXPECT_EQ(Peer::ToDecibel(-1), std::numeric_limits<float>::lowest());
}

TEST_F(SoundManagerTest, MakesItsChannelsAsChildrenAndIsTheInstanceWhileItLives) {
    SoundManager& m = MakeManager({.seChannelCount = 3});
    EXPECT_EQ(SoundManager::Instance(), &m);
    std::vector<std::string> names;
    for (Engine::Transform* child : m.transform()->children()) {
        names.push_back(child->gameObject()->name());
        EXPECT_NE(child->gameObject()->GetComponent<AudioSource>(), nullptr);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"BgmChannel0", "BgmChannel1", "SeChannel0",
                                               "SeChannel1", "SeChannel2"}));
    Engine::Object::Destroy(m.gameObject());
    Frames(1);
    EXPECT_EQ(SoundManager::Instance(), nullptr);
}

struct Takeover {
    const char* label;
    const char* clips[4];
    int expected;
};

class SeTakeover : public SoundManagerTest, public ::testing::WithParamInterface<Takeover> {};

TEST_P(SeTakeover, TheChannelExpectedToEndFirstIsTakenOverTiesToTheLowerIndex) {
    SoundManager& m = Ready();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.PlaySe(GetParam().clips[i], 0, false, false), i);
    EXPECT_EQ(m.PlaySe("E"), GetParam().expected);
    EXPECT_EQ(ClipOf(SeSource(m, GetParam().expected)), "E");
    EXPECT_TRUE(SeSource(m, GetParam().expected).isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Table, SeTakeover,
                         ::testing::Values(Takeover{"EarliestEnd", {"A", "B", "C", "D"}, 1},
                                           Takeover{"Tie", {"C", "A", "C", "D"}, 0},
                                           Takeover{"AllEqual", {"A", "A", "A", "A"}, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

// The sound expected to end first is the one that started longest before its length ran
// out on the game's clock, however fast the frames go by.
TEST_F(SoundManagerTest, TheTakeoverGoesByGameTime) {
    SoundManager& m = Ready();
    EXPECT_EQ(m.PlaySe("D"), 0);  // 0.4 s
    Frames(15);                   // 0.25 s of game time, a few milliseconds of ours
    for (const char* name : {"A", "C", "D"}) m.PlaySe(name, 0, false, false);  // 0.3, 0.2, 0.4 s
    EXPECT_EQ(m.PlaySe("E"), 0);  // the first D ends 0.05 s before the C
    EXPECT_EQ(ClipOf(SeSource(m, 0)), "E");
}

TEST_F(SoundManagerTest, EveryChannelLoopingPlaysNothing) {
    SoundManager& m = Ready();
    for (int i = 0; i < 4; ++i) m.PlaySe("A", 0, true, false);
    EXPECT_EQ(m.PlaySe("B"), -2147483647);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ClipOf(SeSource(m, i)), "A");
    // Stopping the loops frees them all at once.
    m.StopAllLoopSe();
    EXPECT_EQ(m.PlaySe("B"), 0);
}

TEST_F(SoundManagerTest, StopSameRestartsTheSoundOnItsOwnChannel) {
    SoundManager& m = Ready();
    m.PlaySe("A");
    EXPECT_EQ(m.PlaySe("B"), 1);
    Frames(3);
    const auto playsBefore = Engine::AudioSystem::playCounts().at("B");
    EXPECT_EQ(m.PlaySe("B"), 1);  // channels 2 and 3 are free
    EXPECT_EQ(Engine::AudioSystem::playCounts().at("B"), playsBefore + 1);
    EXPECT_FLOAT_EQ(SeSource(m, 1).time(), 0.f);
    // Without stopSame it takes a free channel.
    EXPECT_EQ(m.PlaySe("B", 0, false, false), 2);
}

TEST_F(SoundManagerTest, ARequestAtTheFloorExactlyIsRefusedAndMutingSilencesNothingPlaying) {
    SoundManager& m = Ready();
    m.SetMasterVolume(-30);
    m.SetSeVolume(-30);
    EXPECT_EQ(m.PlaySe("A", -20), SoundManager::kNoChannel);
    EXPECT_EQ(m.PlaySe("A", -19.9f), 0);
    m.SetBgmVolume(-30);
    m.PlayBgm("Tune", -20);
    EXPECT_FALSE(Peer::Bgm(m, 0).Busy());
    EXPECT_EQ(Peer::NextBgm(m), 0);  // a refused BGM request changes nothing
    m.PlayBgm("Tune", -19.9f);
    EXPECT_TRUE(m.BgmPlaying());

    m.SetMuted(true);
    EXPECT_EQ(m.PlaySe("B"), SoundManager::kNoChannel);
    m.PlayBgm("Other");
    EXPECT_EQ(m.BgmName(), "Tune");
    Frames(5);
    EXPECT_TRUE(SeSource(m, 0).isPlaying());
    EXPECT_TRUE(BgmSource(m, 0).isPlaying());
}

TEST_F(SoundManagerTest, VolumesAddUpInDecibelsAndMayAmplify) {
    SoundManager& m = Ready();
    const int channel = m.PlaySe("A", -10);
    m.SetMasterVolume(6);
    m.SetSeVolume(10);
    Frames(1);
    EXPECT_NEAR(SeSource(m, channel).volume(), Peer::FromDecibel(6), 1e-5);
    m.SetSeVolume(channel, 0);  // the channel's own volume
    Frames(1);
    EXPECT_NEAR(SeSource(m, channel).volume(), Peer::FromDecibel(16), 1e-4);
}

TEST_F(SoundManagerTest, SameBgmIsIgnoredAndTheSwitchFadesTheOldPieceOut) {
    SoundManager& m = Ready({.autoUpdate = false});
    m.PlayBgm("Tune");
    EXPECT_TRUE(Peer::Bgm(m, 0).Playing());
    EXPECT_EQ(Peer::NextBgm(m), 1);
    m.PlayBgm("Tune");
    EXPECT_EQ(Peer::NextBgm(m), 1);
    EXPECT_EQ(Peer::FadeSpeed(Peer::Bgm(m, 0)), 0.f);

    m.PlayBgm("Other");
    EXPECT_FLOAT_EQ(Peer::FadeSpeed(Peer::Bgm(m, 0)), -160.f);
    EXPECT_FLOAT_EQ(Peer::Delay(Peer::Bgm(m, 1)), 0.5f);
    EXPECT_FALSE(Peer::Bgm(m, 1).Playing());
    Frames(1);
    m.ManualUpdate(0.25f);
    EXPECT_FLOAT_EQ(Peer::FadedVolume(Peer::Bgm(m, 0)), -40.f);
    EXPECT_NEAR(BgmSource(m, 0).volume(), 0.01f, 1e-6);
    EXPECT_FALSE(Peer::Bgm(m, 1).Playing());
    m.ManualUpdate(0.25f);
    EXPECT_FALSE(Peer::Bgm(m, 0).Busy());
    EXPECT_FALSE(BgmSource(m, 0).isPlaying());
    m.ManualUpdate(0.01f);  // its delay has run out: the new piece starts
    EXPECT_TRUE(Peer::Bgm(m, 1).Playing());
    EXPECT_EQ(m.BgmName(), "Other");
    EXPECT_TRUE(m.BgmLooping());

    // An overlap equal to the fade-out starts the next piece at once.
    m.PlayBgm("Tune", 0, true, 0.5f, 0, 0.5f);
    EXPECT_TRUE(Peer::Bgm(m, 0).Playing());
    EXPECT_TRUE(Peer::Bgm(m, 1).Playing());
    EXPECT_FLOAT_EQ(Peer::FadeSpeed(Peer::Bgm(m, 1)), -160.f);
}

TEST_F(SoundManagerTest, AReservationWaitsForTheEndOfThePieceThenStartsAnUpdateLater) {
    SoundManager& m = Ready({.autoUpdate = false});
    // Nothing playing: the next update releases it, the one after starts it.
    m.ReserveBgm("Tune");
    EXPECT_TRUE(Peer::Reserved(m));
    EXPECT_TRUE(Peer::Paused(Peer::Bgm(m, 0)));
    m.ManualUpdate(0);
    EXPECT_FALSE(Peer::Reserved(m));
    EXPECT_FALSE(Peer::Bgm(m, 0).Playing());
    m.ManualUpdate(0);
    EXPECT_TRUE(Peer::Bgm(m, 0).Playing());

    // A non-looping piece: released by the update that sees it end.
    m.PlayBgm("B", 0, false, 0);  // 0.1 s
    m.ManualUpdate(0);            // the old piece stops (a fade of no time)
    ASSERT_TRUE(Peer::Bgm(m, 1).Playing());
    m.ReserveBgm("Other");
    int updates = 0;
    while (Peer::Bgm(m, 1).Busy() && updates < 60) {
        EXPECT_TRUE(Peer::Reserved(m));
        Frames(1);
        m.ManualUpdate(static_cast<float>(kFrame));
        ++updates;
    }
    EXPECT_GE(updates, 5);
    EXPECT_FALSE(Peer::Reserved(m));
    EXPECT_FALSE(Peer::Bgm(m, 0).Playing());
    m.ManualUpdate(static_cast<float>(kFrame));
    EXPECT_TRUE(Peer::Bgm(m, 0).Playing());
    EXPECT_EQ(m.BgmName(), "Other");
}

TEST_F(SoundManagerTest, AStopWithoutFadeEndsAtTheNextUpdateWhateverItsTime) {
    SoundManager& m = Ready({.autoUpdate = false});
    const int channel = m.PlaySe("D");
    m.StopSe(channel);
    EXPECT_TRUE(Peer::Se(m, channel).Playing());
    m.ManualUpdate(0);
    EXPECT_FALSE(Peer::Se(m, channel).Busy());
    EXPECT_FALSE(SeSource(m, channel).isPlaying());
    EXPECT_TRUE(std::isfinite(SeSource(m, channel).volume()));
    // The same for a BGM stopped at once, and out-of-range indices are ignored.
    m.PlayBgm("Tune");
    m.StopAll(true);
    m.ManualUpdate(0);
    EXPECT_FALSE(m.BgmPlaying());
    m.StopSe(7);
    m.SetSePitch(-1, 2);
    m.SetSeVolume(4, 2);
}

TEST_F(SoundManagerTest, AFadeInStopsAtTheRequestsVolume) {
    SoundManager& m = Ready({.autoUpdate = false});
    m.PlayBgm("Tune", -10, true, 0.5f, 1.f);
    Peer::Channel& channel = Peer::Bgm(m, 0);
    EXPECT_FLOAT_EQ(Peer::FadedVolume(channel), -80.f);
    EXPECT_FLOAT_EQ(Peer::FadeSpeed(channel), 70.f);
    m.ManualUpdate(0.5f);
    EXPECT_FLOAT_EQ(Peer::FadedVolume(channel), -45.f);
    m.ManualUpdate(0.6f);
    m.ManualUpdate(1.f);
    EXPECT_FLOAT_EQ(Peer::FadedVolume(channel), -10.f);
    EXPECT_NEAR(BgmSource(m, 0).volume(), Peer::FromDecibel(-10), 1e-6);
}

// A running fade never takes a channel above 0 dB of its own, whatever the request asked.
TEST_F(SoundManagerTest, ARunningFadeStopsAtZeroDecibels) {
    SoundManager& m = Ready({.autoUpdate = false});
    m.PlayBgm("Tune", 6, true, 0.5f, 1.f);
    Peer::Channel& channel = Peer::Bgm(m, 0);
    m.ManualUpdate(0.5f);
    EXPECT_FLOAT_EQ(Peer::FadedVolume(channel), -37.f);
    m.ManualUpdate(1.f);
    EXPECT_FLOAT_EQ(Peer::FadedVolume(channel), 0.f);
    EXPECT_NEAR(BgmSource(m, 0).volume(), 1.f, 1e-6);
}

TEST_F(SoundManagerTest, ItUpdatesItselfOnUnscaledTime) {
    SoundManager& m = Ready();
    Engine::Time::SetTimeScale(0);  // the game stands still; its sounds do not
    const int channel = m.PlaySe("A", 0, false, true, 1, 0.1f);
    EXPECT_FALSE(Peer::Se(m, channel).Playing());
    Frames(10);
    EXPECT_TRUE(Peer::Se(m, channel).Playing());
    Engine::Time::SetTimeScale(1);
}

TEST_F(SoundManagerTest, AClipThatFailsLeavesTheChannelIdleAndTheGamePlaysOn) {
    WriteFile("Sounds/Broken.wav", "not a sound");
    SoundManager& m = Ready();
    Engine::LogCapture log;
    const int channel = m.PlaySe("Broken");
    EXPECT_EQ(channel, 0);
    EXPECT_TRUE(Peer::Se(m, channel).Busy());  // waits for its clip
    Frames(3);
    EXPECT_FALSE(Peer::Se(m, channel).Busy());
    EXPECT_TRUE(log.Contains("can't load asset name=Broken"));
    m.PlaySe("Missing");
    Frames(3);
    // One line for each: the clip cache's, with the engine's reason.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[1].text.rfind(
                  "can't load asset name=Missing: resource \"Sounds/Missing\" not found", 0),
              0u)
        << log.lines()[1].text;
    // Once the failure is known a request for it changes nothing.
    m.PlaySe("A");
    EXPECT_EQ(m.PlaySe("Broken", 0, false, false), 1);
    EXPECT_FALSE(Peer::Se(m, 1).Busy());
    EXPECT_EQ(ClipOf(SeSource(m, 0)), "A");
    m.PlayBgm("Missing");
    Frames(3);
    EXPECT_FALSE(m.BgmPlaying());
}

}  // namespace
