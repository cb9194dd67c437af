// Sound playback: the null device's timing, pausing, and playback on a real OpenAL device.
#include <cstdlib>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Application.h"
#include "engine/assets/Prefab.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

namespace {

using Engine::AudioClip;
using Engine::AudioSource;

// One second of sound at 1000 frames a second.
std::shared_ptr<AudioClip> OneSecond() {
    // 1000 mono samples at 1000 a second, so a position in seconds is also the fraction of the
    // clip played. Each call makes a new clip.
    return AudioClip::FromSamples(std::vector<int16_t>(1000, 100), 1, 1000, "Tone");
}

class AudioSourceTest : public Testing::EngineTest {
protected:
    // The object is already active when the component is added, so the source awakens without a
    // clip. Setting the clip afterwards does not start it, and the tests call Play themselves.
    AudioSource* MakeSource(bool loop, float pitch) {
        auto* source = Engine::GameObject::Create("Speaker")->AddComponent<AudioSource>();
        source->SetClip(OneSecond());
        source->SetLoop(loop);
        source->SetPitch(pitch);
        return source;
    }
};

// The state expected after so many frames of play; time is the position within the clip, not the
// time since Play.
struct TimingCase {
    bool loop;
    float pitch;
    int frames;  // at 60 a second
    bool playing;
    float time;
};

class NullDeviceTiming : public AudioSourceTest,
                         public ::testing::WithParamInterface<TimingCase> {};

TEST_P(NullDeviceTiming, FollowsTheClipAtItsPitch) {
    const TimingCase& c = GetParam();
    AudioSource* source = MakeSource(c.loop, c.pitch);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.f);
    Frames(c.frames);
    EXPECT_EQ(source->isPlaying(), c.playing);
    EXPECT_NEAR(source->time(), c.time, 1e-4);
}

// The position is frames / 60 * pitch, wrapped at one second when looping: 75 frames at pitch 2
// are 2.5 s of sound, so 0.5 into the third round. The cases that end run to 1.1 s, clear of
// rounding at the exact end, and an ended sound reads 0.
INSTANTIATE_TEST_SUITE_P(Table, NullDeviceTiming,
                         ::testing::Values(TimingCase{false, 1.f, 30, true, 0.5f},
                                           TimingCase{false, 1.f, 66, false, 0.f},
                                           TimingCase{false, 2.f, 15, true, 0.5f},
                                           TimingCase{false, 2.f, 33, false, 0.f},
                                           TimingCase{false, 0.5f, 90, true, 0.75f},
                                           TimingCase{true, 1.f, 90, true, 0.5f},
                                           TimingCase{true, 2.f, 75, true, 0.5f}));

TEST_F(AudioSourceTest, NullDeviceKeepsUnscaledTimeAndStandsStillWhilePaused) {
    AudioSource* source = MakeSource(false, 1.f);
    Engine::Time::SetTimeScale(0.25);
    source->Play();
    Frames(12);
    EXPECT_NEAR(source->time(), 0.2f, 1e-4);  // game time would say 0.05
    Engine::AudioSystem::SetPaused(true);
    Frames(30);
    // A paused sound still counts as playing; the position is what stands still.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.2f, 1e-4);
    Engine::AudioSystem::SetPaused(false);
    Frames(6);
    // The 30 paused frames add nothing: 0.2 s before the pause and 6 / 60 after it make 0.3.
    EXPECT_NEAR(source->time(), 0.3f, 1e-4);
    Engine::Time::SetTimeScale(1);
}

TEST_F(AudioSourceTest, PitchChangeKeepsThePositionSoFar) {
    AudioSource* source = MakeSource(false, 1.f);
    source->Play();
    Frames(12);  // 0.2 s
    source->SetPitch(2.f);
    Frames(6);  // 0.1 s at double speed
    // 0.2 s at pitch 1 plus 0.1 s at pitch 2 is 0.4. Applying the new pitch to the whole 0.3 s
    // played would give 0.6.
    EXPECT_NEAR(source->time(), 0.4f, 1e-4);
}

TEST_F(AudioSourceTest, StopDisableAndNewClipEndTheSound) {
    // The source loops so that it cannot run out by itself; whenever it is found silent, the call
    // just before is what ended it.
    AudioSource* source = MakeSource(true, 1.f);
    source->Play();
    Frames(3);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.f);
    source->Play();
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    source->gameObject()->SetActive(true);
    source->Play();
    // The new clip sounds the same but is another object, and setting it ends the playback of the
    // old one.
    source->SetClip(OneSecond());
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabled) {
    auto* go = Engine::GameObject::Create("Speaker");
    // Switched off before the component is added, so that waking up waits until the clip is set.
    go->SetActive(false);
    auto* source = go->AddComponent<AudioSource>();
    source->SetClip(OneSecond());
    EXPECT_FALSE(source->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, HeadlessRunsUseTheNullDevice) {
    MakeSource(false, 1.f)->Play();
    EXPECT_TRUE(Engine::AudioSystem::installed());
    EXPECT_FALSE(Engine::AudioSystem::deviceOpen());
}

TEST_F(AudioSourceTest, TemplateFieldsSetTheSource) {
    // The fixture leaves the assets root alone, and this prefab has to find Sounds/Loop.
    Engine::Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
    Engine::DecodeContext context;
    context.file = "Prefabs/Speaker.json";
    auto prefab = Engine::Prefab::FromJson(
        R"({"name": "Speaker", "components": [{"type": "AudioSource", "clip": "Sounds/Loop",
            "loop": true, "pitch": 0.5, "volume": 0.25}]})",
        "Prefabs/Speaker", context);
    // With no messages there is no first one to print, hence the test for empty.
    ASSERT_TRUE(prefab) << (context.messages.empty() ? "" : context.messages[0]);
    auto* source = Engine::Instantiate(*prefab)->GetComponent<AudioSource>();
    ASSERT_TRUE(source && source->clip());
    EXPECT_EQ(source->clip()->name(), "Loop");
    EXPECT_TRUE(source->loop());
    EXPECT_FLOAT_EQ(source->pitch(), 0.5f);
    EXPECT_FLOAT_EQ(source->volume(), 0.25f);
    EXPECT_TRUE(source->isPlaying());  // plays on awake by default
    // One second at pitch 0.5 is half a second of the two-second clip.
    Frames(60);
    EXPECT_NEAR(source->time(), 0.5f, 1e-4);
}

TEST_F(AudioSourceTest, GainsAboveOneAmplifyAndUnusableGainsAreSilence) {
    AudioSource* source = MakeSource(false, 1.f);
    // The first pair spells out the type, and the bare braces after it are converted to it.
    // Negative, NaN and infinite gains are kept as 0, while 2.5 is kept as it is rather than
    // clamped to 1.
    for (const auto& [asked, kept] :
         {std::pair{2.5f, 2.5f}, {-1.f, 0.f}, {NAN, 0.f}, {INFINITY, 0.f}, {0.5f, 0.5f}}) {
        source->SetVolume(asked);
        EXPECT_EQ(source->volume(), kept) << asked;
    }
}

// OpenAL Soft's own null backend mixes without a sound card, so the device path runs here.
TEST_F(AudioSourceTest, PlaysOnAnOpenALDevice) {
    // OpenAL Soft reads this variable when it starts up, so it has to be set before the engine
    // opens a device.
    setenv("ALSOFT_DRIVERS", "null", 1);
    Engine::RuntimeOptions options = DefaultOptions();
    options.headless = false;
    StartEngine(options);
    AudioSource* source = MakeSource(true, 1.5f);
    source->SetVolume(2.f);  // amplified where the device allows
    source->Play();
    // Asked after Play, and ahead of the checks that need a real device: without one the test is
    // skipped, not failed.
    if (!Engine::AudioSystem::deviceOpen()) GTEST_SKIP() << "OpenAL Soft has no null backend here";
    // 0 is OpenAL's name for no buffer, so any other value means the clip has been given one.
    EXPECT_NE(source->clip()->buffer(), 0u);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GT(Engine::AudioSystem::gainLimit(), 1.f);
    // Counts are kept by clip name, here Tone. If the name is missing, at() throws and the test
    // fails.
    EXPECT_EQ(Engine::AudioSystem::playCounts().at(source->clip()->name()), 1);
    Frames(2);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    Engine::AudioSystem::SetPaused(true);
    EXPECT_TRUE(source->isPlaying());  // held, not ended
    Engine::AudioSystem::SetPaused(false);
    StartEngine();  // the device closes with its runtime
    EXPECT_FALSE(Engine::AudioSystem::deviceOpen());
}

}  // namespace

// The first source stands at 0.1 s, jumps to 0.8, and 15 more frames take it to 1.05, past the
// end.
TEST_F(AudioSourceTest, NullDeviceSeeksAndUnloopsWithoutReviving) {
    AudioSource* source = MakeSource(false, 1.f);
    source->Play();
    Frames(6);
    source->SetTime(0.8f);
    EXPECT_NEAR(source->time(), 0.8f, 1e-4);
    Frames(15);  // 0.25 s: past the end
    EXPECT_FALSE(source->isPlaying());
    source->SetTime(0.2f);  // seeking an ended sound does not start it again
    EXPECT_FALSE(source->isPlaying());

    AudioSource* looping = MakeSource(true, 1.f);
    looping->Play();
    Frames(90);  // 1.5 s: half-way through the second round
    // The position must be kept as the wrapped 0.5. Taken as the full 1.5 s played, it would lie
    // past the end and the sound would stop at once; instead it plays on, and 36 frames take it to
    // 1.1.
    looping->SetLoop(false);
    EXPECT_NEAR(looping->time(), 0.5f, 1e-4);
    Frames(36);
    EXPECT_FALSE(looping->isPlaying());
}
