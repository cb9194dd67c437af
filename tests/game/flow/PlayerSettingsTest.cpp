// The player's settings: their own file beside the save, written on every change, defaults
// for a missing file, and an unusable file kept aside with one log line.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Application.h"
#include "engine/core/Log.h"
#include "game/model/GameData.h"
#include "game/model/PlayerSettings.h"
#include "support/EngineFixture.h"

using Dustdash::Data::PlayerSettings;
namespace fs = std::filesystem;

namespace {

// The settings in use are the running engine's.
class PlayerSettingsTest : public Testing::EngineTest {
protected:
    // The order matters: the data path has to point at the new folder before the instance is
    // forgotten, so that the next Instance() reads from there and not from an earlier test's
    // folder.
    void SetUp() override {
        EngineTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "dustdash-settings-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name only
        // after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        data = pattern;
        Engine::Application::SetPersistentDataPath(data.string());
        PlayerSettings::ForgetInstance();
    }
    // The instance, the muted flag and the data path outlive a test, so each is put back before
    // the folder is deleted.
    void TearDown() override {
        PlayerSettings::ForgetInstance();
        PlayerSettings::SetMutedForRun(false);
        Engine::Application::SetPersistentDataPath("");
        fs::remove_all(data);
        EngineTest::TearDown();
    }
    // The suffix goes after the whole file name, which gives the ".tmp" and ".bad" neighbours of
    // the settings file.
    fs::path File(const std::string& suffix = "") const {
        return data / (std::string(PlayerSettings::Path) + suffix);
    }
    // A missing file reads as empty text, so a check that a file is there needs fs::exists.
    std::string Read(const fs::path& file) const {
        std::stringstream text;
        text << std::ifstream(file, std::ios::binary).rdbuf();
        return text.str();
    }
    void Write(const std::string& text) const {
        fs::create_directories(File().parent_path());
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before a test loads it.
        std::ofstream(File(), std::ios::binary) << text;
    }
    static void ExpectDefaults(const PlayerSettings& s) {
        EXPECT_TRUE(s.music);
        EXPECT_TRUE(s.effects);
        EXPECT_TRUE(s.vibration);
    }
    fs::path data;
};

TEST_F(PlayerSettingsTest, NoFileGivesTheDefaultsQuietlyAndWritesNothing) {
    // Opened before the first Instance(), because that call does the loading and would do the
    // logging.
    Engine::LogCapture log;
    ExpectDefaults(PlayerSettings::Instance());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(PlayerSettingsTest, AChangeIsWrittenBesideTheSaveAndReadBackNextRun) {
    int changes = 0;
    PlayerSettings::Instance().onChanged.Subscribe([&](const Engine::Unit&) { ++changes; });
    PlayerSettings::Instance().SetMusic(false);
    PlayerSettings::Instance().SetVibration(false);
    // One notice for each setter, and none for subscribing itself.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(Read(File()), "{\"music\":false,\"effects\":true,\"vibration\":false}\n");
    EXPECT_EQ(File().parent_path(), (data / "SaveData/UserData/user_data.txt").parent_path());
    EXPECT_FALSE(fs::exists(data / "SaveData/UserData/user_data.txt"));  // the save is not touched
    EXPECT_FALSE(fs::exists(File(".tmp")));

    // Stands in for a restart: the next Instance() has to build itself from the file.
    PlayerSettings::ForgetInstance();
    const PlayerSettings& again = PlayerSettings::Instance();
    EXPECT_FALSE(again.music);
    EXPECT_TRUE(again.effects);
    EXPECT_FALSE(again.vibration);
    EXPECT_FALSE(again.MusicOn());
    EXPECT_TRUE(again.EffectsOn());
}

TEST_F(PlayerSettingsTest, AnUnusableFileGivesTheDefaultsIsKeptAsideAndLoggedOnce) {
    using namespace std::string_literals;
    // The s suffix keeps the full length of each text. As a plain C string the last one would end
    // at its NUL byte and look like a valid file.
    for (const std::string& text :
         {"not json"s, ""s, "[true]"s, "{\"music\":false}{\"effects\":false}"s,
          "{\"music\":false}\0{\"effects\":false}"s}) {
        Write(text);
        PlayerSettings::ForgetInstance();
        Engine::LogCapture log;
        ExpectDefaults(PlayerSettings::Instance());
        // The single line must name both the file and the place it was moved to, as the next two
        // checks show.
        ASSERT_EQ(log.lines().size(), 1u) << text;
        EXPECT_TRUE(log.Contains(File().string())) << text;
        EXPECT_TRUE(log.Contains(File(".bad").string())) << text;
        EXPECT_EQ(Read(File(".bad")), text);
        EXPECT_FALSE(fs::exists(File())) << text;
        fs::remove(File(".bad"));  // the next unusable file would be kept as ".bad.2"
    }
    // A member missing from the file keeps its default.
    Write("{\"effects\":false}");
    // Without this the instance already in memory would answer, and the new file would not be
    // read.
    PlayerSettings::ForgetInstance();
    EXPECT_TRUE(PlayerSettings::Instance().music);
    EXPECT_FALSE(PlayerSettings::Instance().effects);
}

// Each setting is the player's own choice: one the file holds wrongly is back at its default,
// the others stay as chosen, and the file stays for the next change to write whole.
TEST_F(PlayerSettingsTest, ABadSettingResetsItselfAndNoOther) {
    // In each text one member has the wrong type and the other two are false. As the defaults are
    // true, a false that survives was read from the file, and the one true is the member that was
    // reset.
    struct Case {
        const char* text;
        bool music, effects, vibration;
        const char* field;
    };
    const Case cases[] = {
        {"{\"music\": 3, \"effects\": false, \"vibration\": false}", true, false, false, "/music"},
        {"{\"music\": false, \"effects\": null, \"vibration\": false}", false, true, false,
         "/effects"},
        {"{\"music\": false, \"effects\": false, \"vibration\": \"no\"}", false, false, true,
         "/vibration"},
    };
    for (const Case& c : cases) {
        Write(c.text);
        PlayerSettings::ForgetInstance();
        Engine::LogCapture log;
        const PlayerSettings& s = PlayerSettings::Instance();
        EXPECT_EQ(s.music, c.music) << c.text;
        EXPECT_EQ(s.effects, c.effects) << c.text;
        EXPECT_EQ(s.vibration, c.vibration) << c.text;
        ASSERT_EQ(log.lines().size(), 1u) << c.text;
        EXPECT_TRUE(log.Contains(File().string() + ": " + c.field)) << log.lines()[0].text;
        EXPECT_TRUE(log.Contains("keeps its default")) << log.lines()[0].text;
        // Loading repairs the value in memory only; the file keeps its exact text and is not moved
        // aside.
        EXPECT_EQ(Read(File()), c.text);
        EXPECT_FALSE(fs::exists(File(".bad")));
    }
    // The next change writes every setting, the repaired one at its default.
    PlayerSettings::Instance().SetMusic(true);
    // The values follow from the last case: effects was chosen as false, vibration held "no" and
    // fell back to true, and music has just been set.
    EXPECT_EQ(Read(File()), "{\"music\":true,\"effects\":false,\"vibration\":true}\n");
}

TEST_F(PlayerSettingsTest, AMutedRunHearsNothingAndKeepsTheSettings) {
    // Muting changes what MusicOn and EffectsOn answer, not the stored choices: music stays true,
    // and no file is written.
    PlayerSettings::SetMutedForRun(true);
    const PlayerSettings& s = PlayerSettings::Instance();
    EXPECT_TRUE(s.music);
    EXPECT_FALSE(s.MusicOn());
    EXPECT_FALSE(s.EffectsOn());
    EXPECT_FALSE(fs::exists(File()));
}

}  // namespace
