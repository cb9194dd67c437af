// The asset check covers the game's own data assets (the parameter asset with its level
// references, the touch input map) as well as scenes and templates; a missing parameter
// asset is reported once however often the game asks for it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Application.h"
#include "engine/assets/AssetValidator.h"
#include "engine/core/Log.h"
#include "game/model/GameData.h"
#include "game/model/GameParameter.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

// One row of the table: how to damage one file of the copied assets, and text the log must then
// hold.
struct BrokenAsset {
    const char* file;     // below the resources root
    const char* content;  // null: the file is removed
    const char* line;     // part of the error line expected
};

// Each test damages its own throwaway copy of the assets. The suite serves both TEST_F and TEST_P:
// GetParam may be called only from the TEST_P body, since the plain test has no row behind it.
class GameAssetCheck : public ::testing::TestWithParam<BrokenAsset> {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dustdash-check-XXXXXX").string();
        // mkdtemp writes the real name over the X's in place, so the path is taken from the string
        // only after the call. A failure here ends SetUp and the test body is skipped, though
        // TearDown still runs.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // The folder exists already, so the contents of the source land directly in it, with no
        // level between. That is why Break can join a row's file straight to the root.
        fs::copy(DUSTDASH_SOURCE_ASSETS, root, fs::copy_options::recursive);
        Engine::Application::SetAssetsRoot(root.string());
        Dustdash::Data::GameParameter::SetInstance(nullptr);
    }
    void TearDown() override {
        Dustdash::Data::GameParameter::SetInstance(nullptr);
        // The root goes back to the source assets before the copy is deleted, so the next test
        // does not start on a folder that is gone.
        Engine::Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
        fs::remove_all(root);
    }
    void Break(const BrokenAsset& b) const {
        // Null and text are different damage: null takes the file away, text replaces its whole
        // content. The stream is a temporary, closed at the end of its statement, so the text is
        // on disk before the check reads it.
        if (b.content)
            std::ofstream(root / b.file, std::ios::binary | std::ios::trunc) << b.content;
        else
            fs::remove(root / b.file);
    }
    fs::path root;
};

// The baseline for the table below: with nothing damaged the check returns 0 and logs no error, so
// an error in a row comes from that row's damage.
TEST_F(GameAssetCheck, TheShippedAssetsPass) {
    Engine::LogCapture log;
    EXPECT_EQ(Engine::AssetValidator::Run(), 0);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
}

TEST_P(GameAssetCheck, BrokenGameAssetIsAnError) {
    Break(GetParam());
    Engine::LogCapture log;
    // At least one rather than exactly one, because a single broken file may be counted more than
    // once, for instance when something else refers to it. The line looked for below ties the
    // failure to the right file.
    EXPECT_GE(Engine::AssetValidator::Run(), 1);
    EXPECT_TRUE(log.Contains(GetParam().line)) << GetParam().file;
}

// The rows go from a file that is gone, through text that is not JSON, to valid JSON with a wrong
// value. The field is named by its path: a first list entry that exists but is no level gives
// "/_levels/0". Rows with a negative level or amount also list a real level, so the list is not at
// fault there. A new row needs text that only its own damage would log.
INSTANTIATE_TEST_SUITE_P(
    Table, GameAssetCheck,
    ::testing::Values(
        BrokenAsset{"Parameters/GameParameter.json", nullptr, "\"Parameters/GameParameter\""},
        BrokenAsset{"Parameters/GameParameter.json", "{\"_levels\": [",
                    "Parameters/GameParameter.json: not valid JSON"},
        BrokenAsset{"Parameters/GameParameter.json", "{\"_levels\": []}",
                    "Parameters/GameParameter.json: /_levels: expected at least one level"},
        BrokenAsset{"Parameters/GameParameter.json", "{\"_levels\": [\"Levels/Missing\"]}",
                    "Levels/Missing"},
        BrokenAsset{"Parameters/GameParameter.json",
                    "{\"_levels\": [\"Prefabs/Players/Collector\"]}",
                    "Parameters/GameParameter.json: /_levels/0"},
        BrokenAsset{"Parameters/GameParameter.json", "{\"_newGameData\": {\"level\": \"one\"}}",
                    "Parameters/GameParameter.json: /_newGameData/level"},
        // A new player would start on no level, or with money no play takes away.
        BrokenAsset{"Parameters/GameParameter.json",
                    "{\"_newGameData\": {\"level\": -1}, \"_levels\": [\"Levels/Level1\"]}",
                    "Parameters/GameParameter.json: /_newGameData/level: expected a level index of "
                    "0 or more, found -1"},
        BrokenAsset{"Parameters/GameParameter.json",
                    "{\"_newGameData\": {\"money\": -5}, \"_levels\": [\"Levels/Level1\"]}",
                    "Parameters/GameParameter.json: /_newGameData/money: expected an amount of 0 "
                    "or more, found -5"},
        BrokenAsset{"Levels/Level1.json", "{\"objects\": 5}", "Levels/Level1"},
        BrokenAsset{"Input/GameInputAction.json", nullptr, "Input/GameInputAction"},
        BrokenAsset{"Input/GameInputAction.json", "{\"maps\": []}",
                    "Input/GameInputAction: the input map has no action map \"Player\""},
        BrokenAsset{"Input/GameInputAction.json", "{\"maps\": [{\"name\": \"Player\"",
                    "Input/GameInputAction"}));

class GameParameterLoad : public Testing::EngineTest {};

// The asset is asked for three times below, by two different calls, and the failed read must be
// remembered between them: one error in all, with null as each answer.
TEST_F(GameParameterLoad, MissingAssetIsReportedOnceForEveryDemand) {
    const fs::path empty = fs::temp_directory_path() / "dustdash-no-assets";
    fs::create_directories(empty);
    Engine::Application::SetAssetsRoot(empty.string());
    Dustdash::Data::GameParameter::SetInstance(nullptr);
    Engine::LogCapture log;
    EXPECT_EQ(Dustdash::Data::GameParameter::NewGameData(), nullptr);
    EXPECT_EQ(Dustdash::Data::GameParameter::GetLevel(0), nullptr);
    EXPECT_EQ(Dustdash::Data::GameParameter::GetLevel(1), nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Parameters/GameParameter"));
    // A new engine tries again.
    StartEngine();
    // The capture has been running since before the restart, so its count goes on from 1. The new
    // engine's first demand fails and is logged again, which makes 2.
    EXPECT_EQ(Dustdash::Data::GameParameter::NewGameData(), nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2);
    Engine::Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
    fs::remove_all(empty);
}

}  // namespace
