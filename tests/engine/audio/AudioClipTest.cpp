// Clips: decoding WAV and Ogg Vorbis, loading through Resources, refusing bad files.
#include <cstdint>
#include <string>
#include <vector>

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
    // Paths such as Sounds/Click in the tests below are looked up under this root, the source
    // tree's assets.
    void SetUp() override {
        Engine::Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
        EngineTest::SetUp();
    }
};

// One asset and what its header should give. The path has no extension, and the expected name is
// its last part, so Sounds/Click gives Click.
struct ClipCase {
    const char* path;
    const char* name;
    int frequency;
    int channels;
    float length;
};

// WithParamInterface adds the parameter to a fixture that already is a test; TestWithParam would
// bring in a second ::testing::Test base.
class ClipLoading : public AudioClipTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipLoading, ReadsTheSamplesOfTheFile) {
    const ClipCase& c = GetParam();
    auto clip = Resources::Load<AudioClip>(c.path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), c.name);
    EXPECT_EQ(clip->frequency(), c.frequency);
    EXPECT_EQ(clip->channels(), c.channels);
    // The tolerance of a thousandth of a second is about 22 frames at 22050 a second, so a length
    // that is slightly off the round figure still passes.
    EXPECT_NEAR(clip->length(), c.length, 1e-3);
    // samples() counts frames, while data() holds one value per channel for each frame. The clips
    // in the table are mono, so the factor is 1 here; a stereo clip would hold twice as many
    // values as frames.
    EXPECT_EQ(clip->data().size(), clip->samples() * static_cast<size_t>(c.channels));
}

INSTANTIATE_TEST_SUITE_P(Table, ClipLoading,
                         ::testing::Values(ClipCase{"Sounds/Click", "Click", 22050, 1, 0.08f},
                                           ClipCase{"Sounds/Coin", "Coin", 22050, 1, 0.3f},
                                           ClipCase{"Sounds/Loop", "Loop", 22050, 1, 2.f}));

TEST_F(AudioClipTest, AsynchronousLoadCompletes) {
    auto request = Resources::LoadAsync<AudioClip>("Sounds/Loop");
    // The loop stops as soon as the request is done, and its limit of ten frames makes a load that
    // never finishes fail at the next check instead of hanging the run.
    for (int i = 0; i < 10 && !request.isDone(); ++i) Frames(1);
    ASSERT_TRUE(request.isDone());
    ASSERT_TRUE(request.asset());
    EXPECT_NEAR(request.asset()->length(), 2.f, 1e-3);
}

TEST_F(AudioClipTest, MissingClipIsNullWithAnError) {
    // The capture has to be there before the load, since the error is logged during it.
    Engine::LogCapture log;
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/NoSuchSound"), nullptr);
    EXPECT_TRUE(log.Contains("Sounds/NoSuchSound"));
}

// The flag picks the decoder: true sends the bytes to FromOgg, false to FromWav.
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

// The explicit length of 24 carries the embedded zero bytes into the string. That case stops four
// bytes into a format chunk that announces sixteen.
INSTANTIATE_TEST_SUITE_P(
    Table, ClipRefusal,
    ::testing::Values(BadBytes{false, ""}, BadBytes{false, "RIFF\x10\0\0\0WAVEjunkjunkjunk"},
                      BadBytes{false,
                               std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0", 24)},
                      BadBytes{true, ""}, BadBytes{true, "OggS not really a stream at all"}));

// A WAV file of one format chunk and one data chunk, the data's size as given.
std::string Wav(int format, int channels, int rate, int bits, const std::string& samples,
                int64_t dataSize = -1) {
    // Writes the low n bytes of v, least significant first, as WAV wants its numbers: le(8000, 4)
    // gives 40 1f 00 00 in hex.
    auto le = [](uint32_t v, int n) {
        std::string b;
        for (int i = 0; i < n; ++i) b += static_cast<char>((v >> (8 * i)) & 0xff);
        return b;
    };
    // Bytes in one frame: two channels of 16 bits make 4. Zero channels, or one channel of 4 bits,
    // make 0, which two of the refusal cases below rely on.
    const int block = channels * bits / 8;
    std::string fmt = le(format, 2) + le(channels, 2) + le(rate, 4) + le(rate * block, 4) +
                      le(block, 2) + le(bits, 2);
    // A negative dataSize means the true size of the samples. Any other value is written as given,
    // so the header can promise more bytes than follow.
    const uint32_t size =
        dataSize < 0 ? static_cast<uint32_t>(samples.size()) : static_cast<uint32_t>(dataSize);
    // The LIST chunk stands between format and data so that the decoder has to skip a chunk it
    // does not need. Its size is odd, 3, and RIFF pads chunks to an even length without counting
    // the pad; a reader that forgot the zero byte would look for "data" one byte too early.
    std::string body = "WAVEfmt " + le(16, 4) + fmt + "LIST" + le(3, 4) + "abc" +
                       std::string(1, 0) + "data" + le(size, 4) + samples;
    return "RIFF" + le(static_cast<uint32_t>(body.size()), 4) + body;
}

// The expected samples are interleaved, and the name becomes the last part of the test's name, so
// it must be letters and digits.
struct WavCase {
    const char* name;
    std::string bytes;
    int channels;
    std::vector<int16_t> samples;
};

class WavDecoding : public ::testing::TestWithParam<WavCase> {};

// Each sample format the decoder reads, as 16 bits; past two channels the first two are kept.
TEST_P(WavDecoding, GivesTheSamplesAs16Bits) {
    std::string error;
    auto clip = AudioClip::FromWav(GetParam().bytes, "Case", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), GetParam().channels);
    EXPECT_EQ(clip->frequency(), 8000);
    EXPECT_EQ(clip->data(), GetParam().samples);
}

// Eight-bit samples are unsigned around 128: ff becomes (255 - 128) * 256 = 32512 and 00 becomes
// -32768. The 24-bit case loses its lowest byte and leaves 0x1234. The floats are 0.5 and -1,
// scaled by 32767: 16383.5 is cut to 16383, and -1 gives -32767.
INSTANTIATE_TEST_SUITE_P(
    Table, WavDecoding,
    ::testing::Values(
        WavCase{"Pcm8", Wav(1, 1, 8000, 8, std::string("\x80\xff\x00", 3)), 1, {0, 32512, -32768}},
        WavCase{"Pcm16Stereo", Wav(1, 2, 8000, 16, std::string("\x01\x00\xff\xff", 4)), 2, {1, -1}},
        WavCase{"Pcm24", Wav(1, 1, 8000, 24, std::string("\x00\x34\x12", 3)), 1, {0x1234}},
        WavCase{"Float32",
                Wav(3, 1, 8000, 32, std::string("\x00\x00\x00\x3f\x00\x00\x80\xbf", 8)),
                1,
                {16383, -32767}},
        WavCase{"FourChannelsKeepTwo",
                Wav(1, 4, 8000, 16, std::string("\x01\x00\x02\x00\x03\x00\x04\x00", 8)),
                2,
                {1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// The reason is a fragment that has to occur somewhere in the error, so the rest of the wording
// may change freely.
struct WavRefusal {
    const char* name;
    std::string bytes;
    const char* reason;
};

class WavRefusals : public ::testing::TestWithParam<WavRefusal> {};

TEST_P(WavRefusals, SayWhy) {
    std::string error;
    EXPECT_EQ(AudioClip::FromWav(GetParam().bytes, "Bad", error), nullptr);
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// The first case promises 8000 bytes of samples and has 4. The second keeps 30 bytes, which is 10
// of the format chunk's 16. The compressed case also has a frame size of 0, yet the error must
// name the format; with zero channels in plain PCM it is the frame size that gets the blame.
INSTANTIATE_TEST_SUITE_P(
    Table, WavRefusals,
    ::testing::Values(
        WavRefusal{"CutInTheSamples", Wav(1, 1, 8000, 16, "abcd", 8000), "cut short"},
        WavRefusal{"CutInTheHeader", Wav(1, 1, 8000, 16, "abcd").substr(0, 30), "cut short"},
        WavRefusal{"NoSamples", Wav(1, 1, 8000, 16, ""), "no samples"},
        WavRefusal{"Compressed", Wav(2, 1, 8000, 4, "abcd"), "format 2"},
        WavRefusal{"FramesThatDoNotAddUp", Wav(1, 0, 8000, 16, "abcd"), "does not add up"},
        WavRefusal{"NotRiff", "RIFX and more", "no RIFF WAVE header"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
