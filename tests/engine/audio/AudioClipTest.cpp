// Clips: decoding WAV and Ogg Vorbis, loading through Resources, refusing bad files.
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "support/EngineFixture.h"

namespace {

using Engine::AudioClip;
using Engine::Resources;

class AudioClipTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        Engine::Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
        EngineTest::SetUp();
    }
};

struct ClipCase {
    const char* path;
    const char* name;
    int frequency;
    int channels;
    float length;
};

class ClipLoading : public AudioClipTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipLoading, ReadsTheSamplesOfTheFile) {
    const ClipCase& c = GetParam();
    auto clip = Resources::Load<AudioClip>(c.path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), c.name);
    EXPECT_EQ(clip->frequency(), c.frequency);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_NEAR(clip->length(), c.length, 1e-3);
    EXPECT_EQ(clip->data().size(), clip->samples() * static_cast<size_t>(c.channels));
}

INSTANTIATE_TEST_SUITE_P(Table, ClipLoading,
                         ::testing::Values(ClipCase{"Sounds/Click", "Click", 22050, 1, 0.08f},
                                           ClipCase{"Sounds/Coin", "Coin", 22050, 1, 0.3f},
                                           ClipCase{"Sounds/Loop", "Loop", 22050, 1, 2.f}));

TEST_F(AudioClipTest, AsynchronousLoadCompletes) {
    auto request = Resources::LoadAsync<AudioClip>("Sounds/Loop");
    for (int i = 0; i < 10 && !request.isDone(); ++i) Frames(1);
    ASSERT_TRUE(request.isDone());
    ASSERT_TRUE(request.asset());
    EXPECT_NEAR(request.asset()->length(), 2.f, 1e-3);
}

TEST_F(AudioClipTest, MissingClipIsNullWithAnError) {
    Engine::LogCapture log;
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/NoSuchSound"), nullptr);
    EXPECT_TRUE(log.Contains("Sounds/NoSuchSound"));
}

struct BadBytes {
    bool ogg;
    std::string bytes;
};

class ClipRefusal : public ::testing::TestWithParam<BadBytes> {};

TEST_P(ClipRefusal, RefusesWithAReason) {
    std::string error;
    const auto& c = GetParam();
    auto clip = c.ogg ? AudioClip::FromOgg(c.bytes, "Bad", error)
                      : AudioClip::FromWav(c.bytes, "Bad", error);
    EXPECT_EQ(clip, nullptr);
    EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClipRefusal,
    ::testing::Values(BadBytes{false, ""}, BadBytes{false, "RIFF\x10\0\0\0WAVEjunkjunkjunk"},
                      BadBytes{false,
                               std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0", 24)},
                      BadBytes{true, ""}, BadBytes{true, "OggS not really a stream at all"}));

}  // namespace
