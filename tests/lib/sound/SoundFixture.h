// A headless engine with a resources root of its own, where tests write real clip files
// (good and broken), and a peer that reaches the sound manager's insides.
#pragma once
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "lib/sound/SoundManager.h"
#include "support/EngineFixture.h"

namespace Bexlo {

// Lets tests set up and inspect a sound manager from inside, on an engine whose resources root is
// a temporary folder of their own. The peer passes private types, fields and decibel conversions
// through unchanged. The fixture creates the folder and points the engine at it, tests then write
// clips there, and MakeManager builds a configured manager that looks for them under Sounds. The
// engine is torn down before the folder is deleted.
class SoundManagerTestPeer {
public:
    using Clip = SoundManager::Clip;
    using ClipManager = SoundManager::ClipManager;
    using Channel = SoundManager::Channel;
    using TimeStamp = SoundManager::TimeStamp;

    static float FromDecibel(float decibel) { return SoundManager::FromDecibel(decibel); }
    static float ToDecibel(float value) { return SoundManager::ToDecibel(value); }

    struct Settings {
        // Tests that fill every SE channel count on four: they occupy indices 0 to 3, and a fifth
        // request then has to take one over.
        int seChannelCount = 4;
        std::string assetRootPath = "Sounds";
        int clipCacheSize = 32;
        // With false, a test moves delays and fades itself through ManualUpdate, so it can check
        // exact values between steps.
        bool autoUpdate = true;
        // The level fades start from or run down to: from 0 dB over 0.5 s the speed is -80 / 0.5 =
        // -160 dB per second.
        float silenceDb = -80;
    };
    static void Configure(SoundManager& m, const Settings& s) {
        m.seChannelCount = s.seChannelCount;
        m.assetRootPath = s.assetRootPath;
        m.clipCacheSize = s.clipCacheSize;
        m.autoUpdate = s.autoUpdate;
        m.silenceDb = s.silenceDb;
    }
    static Channel& Se(SoundManager& m, int i) { return *m.seChannels.at(i); }
    static Channel& Bgm(SoundManager& m, int i) { return *m.bgmChannels.at(i); }
    static int NextBgm(const SoundManager& m) { return m.nextBgmChannelIndex; }
    static bool Reserved(const SoundManager& m) { return m.bgmReserved; }
    static ClipManager& Cache(SoundManager& m) { return *m.clipManager; }
    static float FadeSpeed(const Channel& c) { return c.fadeSpeed; }
    static float FadedVolume(const Channel& c) { return c.fadedVolume; }
    static float Delay(const Channel& c) { return c.delay; }
    static bool Paused(const Channel& c) { return c.paused; }
};

}  // namespace Bexlo

namespace Testing {

class SoundTest : public EngineTest {
protected:
    using Peer = Bexlo::SoundManagerTestPeer;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterized tests have slashes in their names, which would turn the folder into nested
        // ones and leave the outer ones behind on removal.
        for (char& ch : name)
            if (ch == '/') ch = '_';
        base = std::filesystem::temp_directory_path() /
               ("dustdash-sound-" + std::to_string(getpid()) + "-" + name);
        // A run that died before TearDown may have left a folder under the same process id and
        // test name.
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base / "Sounds");
        Engine::Application::SetAssetsRoot(base.string());
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        std::filesystem::remove_all(base);
    }

    // A mono 16-bit WAV of `seconds` at 8 kHz under the resources root.
    void WriteWav(const std::string& resourcePath, float seconds) {
        const int rate = 8000;
        const auto frames = static_cast<uint32_t>(std::lround(seconds * rate));
        std::string bytes = "RIFF";
        // Writes the low byte first, as WAV requires, whatever the host's byte order: 1636 becomes
        // 64 06 00 00 in hex.
        auto put32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        };
        auto put16 = [&](uint16_t v) {
            bytes.push_back(static_cast<char>(v & 0xff));
            bytes.push_back(static_cast<char>(v >> 8));
        };
        // The RIFF size leaves out its own eight-byte header: 4 for WAVE, 24 for the fmt chunk, 8
        // for the data header, then two bytes a frame. 0.1 s is 800 frames, so 36 + 1600 = 1636.
        put32(36 + frames * 2);
        bytes += "WAVEfmt ";
        put32(16);
        put16(1);
        put16(1);
        put32(rate);
        put32(rate * 2);
        put16(2);
        put16(16);
        bytes += "data";
        put32(frames * 2);
        // Negative samples pass through int16_t first, since converting a negative double straight
        // to an unsigned type is undefined.
        for (uint32_t i = 0; i < frames; ++i)
            put16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.3))));
        WriteFile(resourcePath + ".wav", bytes);
    }
    void WriteFile(const std::string& relative, const std::string& bytes) {
        // The path must be relative: an absolute one would replace base altogether and land
        // outside the test's folder.
        const auto p = base / relative;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the method returns.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::string ReadFile(const std::string& relative) {
        std::ifstream in(base / relative, std::ios::binary);
        // A file that can't be opened gives an empty string, just as an empty file does.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // A sound manager made as the scene would make it, with `settings` as its designer values.
    Bexlo::SoundManager& MakeManager(const Peer::Settings& settings = {}) {
        Engine::GameObject* go = Engine::GameObject::Create("SoundManager");
        // Kept inactive until Configure has run, so the manager first becomes active with the
        // test's values, such as its channel count, already in place.
        go->SetActive(false);
        auto* manager = go->AddComponent<Bexlo::SoundManager>();
        Peer::Configure(*manager, settings);
        go->SetActive(true);
        return *manager;
    }

    std::filesystem::path base;
};

}  // namespace Testing
