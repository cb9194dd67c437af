// The clip cache: paths under its root, one record per name ranked by its last request,
// eviction of unreferenced records over the size, and records that fail with their reason.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "tests/lib/sound/SoundFixture.h"

namespace {

using Engine::AudioClip;
using Engine::Resources;
using Cache = Bexlo::SoundManagerTestPeer::ClipManager;

class ClipCacheTest : public Testing::SoundTest {
protected:
    // Frames until the engine has finished the cache's loads, then the cache's own update.
    void Settle(Cache& cache) {
        Frames(1);
        cache.ManualUpdate(static_cast<float>(kFrame));
    }
};

TEST_F(ClipCacheTest, NamesAreLoadedUnderTheRootPath) {
    WriteWav("Beep", 0.1f);
    WriteWav("Sounds/Beep", 0.2f);
    for (const auto& [root, path, length] :
         {std::tuple{std::string(), "Beep", 0.1f},
          std::tuple{std::string("Sounds"), "Sounds/Beep", 0.2f}}) {
        Cache cache(root, 32);
        auto clip = cache.Load("Beep", false);
        EXPECT_TRUE(cache.IsLoading("Beep"));
        EXPECT_EQ(cache.GetClipLength("Beep"), 0.f);
        Settle(cache);
        ASSERT_NE(clip->AudioClip(), nullptr) << root;
        EXPECT_TRUE(Resources::IsLoaded<AudioClip>(path)) << root;
        EXPECT_NEAR(cache.GetClipLength("Beep"), length, 1e-3) << root;
        EXPECT_EQ(clip->Name(), "Beep");
        cache.Dispose();
        EXPECT_FALSE(Resources::IsLoaded<AudioClip>(path)) << root;
        EXPECT_EQ(cache.Count(), 0);
    }
}

TEST_F(ClipCacheTest, OverItsSizeExactlyTheLeastRecentUnreferencedRecordGoes) {
    // 33 loaded records with a size of 32; the one asked for first goes, unless it has been
    // asked for again since.
    Cache cache("Sounds", 32);
    for (int i = 0; i < 33; ++i) {
        WriteWav("Sounds/S" + std::to_string(i), 0.05f);
        cache.Load("S" + std::to_string(i), false);
    }
    auto first = cache.Load("S0", false);  // a second Load: no new load, moved to the front
    EXPECT_EQ(cache.Count(), 33);
    Settle(cache);
    EXPECT_EQ(cache.Count(), 32);
    EXPECT_EQ(cache.Load("S0", false), first);
    EXPECT_FALSE(Resources::IsLoaded<AudioClip>("Sounds/S1"));
    for (int i = 2; i < 33; ++i)
        EXPECT_TRUE(Resources::IsLoaded<AudioClip>("Sounds/S" + std::to_string(i))) << i;
    // The evicted name starts over with a new record.
    auto again = cache.Load("S1", false);
    EXPECT_TRUE(again->Loading());
}

TEST_F(ClipCacheTest, HeldAndLoadingRecordsStayAboveTheSize) {
    WriteWav("Sounds/Held", 0.05f);
    WriteWav("Sounds/Slow", 0.05f);
    Cache cache("Sounds", 0);
    auto held = cache.Load("Held", false);
    held->Refer();
    Settle(cache);
    EXPECT_EQ(cache.Count(), 1);  // held: kept although the size is 0
    auto loading = cache.Load("Slow", false);
    loading->Refer();
    loading->Release();  // unreferenced, but still loading
    cache.ManualUpdate(0);
    EXPECT_EQ(cache.Count(), 2);
    EXPECT_TRUE(loading->Loading());
    // Once loaded and unreferenced it goes; the held one stays.
    Settle(cache);
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_FALSE(cache.IsLoading("Held"));
    EXPECT_NE(held->AudioClip(), nullptr);
    // TryUnload gives up the last reference and unloads.
    cache.TryUnload("Held");
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_FALSE(Resources::IsLoaded<AudioClip>("Sounds/Held"));
    cache.TryUnload("Unknown");  // ignored
}

struct Broken {
    const char* label;
    const char* file;  // written under Sounds/, empty for none
    std::string bytes;
    const char* message;
};

class BrokenClips : public ClipCacheTest, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenClips, FailWithTheirMessageOnceAndLoadAgainAfterEviction) {
    const Broken& c = GetParam();
    if (*c.file) WriteFile(std::string("Sounds/") + c.file, c.bytes);
    Cache cache("Sounds", 32);
    Engine::LogCapture log;
    auto clip = cache.Load("Bad", false);
    for (int i = 0; i < 3; ++i) Settle(cache);
    ASSERT_NE(clip->Exception(), nullptr);
    EXPECT_EQ(std::string(clip->Exception()->what()), c.message);
    EXPECT_FALSE(clip->Loading());
    EXPECT_EQ(clip->AudioClip(), nullptr);
    int exceptions = 0;
    for (const auto& line : log.lines())
        if (line.level == Engine::LogLevel::Exception) {
            ++exceptions;
            EXPECT_EQ(line.text, c.message);
        }
    EXPECT_EQ(exceptions, 1);
    EXPECT_EQ(log.lines().size(), 1u);  // and no other line about it
    // Handed out as it is, without a new attempt, until it is unloaded.
    EXPECT_EQ(cache.Load("Bad", false), clip);
    cache.UnloadUnused();
    EXPECT_EQ(cache.Count(), 0);
    std::filesystem::remove(base / "Sounds" / c.file);
    WriteWav("Sounds/Bad", 0.05f);
    auto fresh = cache.Load("Bad", false);
    EXPECT_NE(fresh, clip);
    Settle(cache);
    EXPECT_NE(fresh->AudioClip(), nullptr);
}

std::string TruncatedWav() {
    // A header that promises a second of samples, and a few bytes of them.
    std::string b = "RIFF\x24\x3e\x00\x00WAVEfmt ";
    b += std::string(
        "\x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00\x80\x3e\x00\x00\x02\x00\x10\x00", 20);
    b += std::string("data\x00\x3e\x00\x00", 8);
    b += "abc";
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenClips,
    ::testing::Values(Broken{"Missing", "", "", "can't load asset name=Bad"},
                      Broken{"Empty", "Bad.wav", "", "can't load asset name=Bad"},
                      Broken{"Truncated", "Bad.wav", TruncatedWav(), "can't load asset name=Bad"},
                      Broken{"NotAudio", "Bad.ogg", "these are not the samples you are looking for",
                             "can't load asset name=Bad"},
                      Broken{"Text", "Bad.txt", "a note",
                             "the asset is not AudioClip type=TextAsset"},
                      Broken{"Json", "Bad.json", "{\"name\": \"Box\"}",
                             "the asset is not AudioClip type=TextAsset"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
