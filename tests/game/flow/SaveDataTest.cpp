// The save layer: the exact file, reading it back, bad files kept aside, and saves that
// fail or are cut short at every step leaving the old file whole.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Application.h"
#include "engine/core/Log.h"
#include "game/model/GameData.h"
#include "game/model/SaveDataUtil.h"
#include "support/FaultyFiles.h"

using Dustdash::Data::GameData;
using Dustdash::Util::SaveDataUtil;
using Testing::FaultyFiles;
namespace fs = std::filesystem;

namespace {

constexpr const char* kPath = "SaveData/UserData/user_data.txt";

class SaveDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dustdash-save-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        Engine::Application::SetPersistentDataPath(root.string());
    }
    void TearDown() override {
        SaveDataUtil::SetFileOperations(nullptr);
        Engine::Application::SetPersistentDataPath("");
        fs::remove_all(root);
    }
    fs::path File(const std::string& rel = kPath) const { return root / rel; }
    std::string Read(const std::string& rel = kPath) const {
        std::ifstream in(File(rel), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Write(const std::string& text, const std::string& rel = kPath) const {
        fs::create_directories(File(rel).parent_path());
        std::ofstream(File(rel), std::ios::binary) << text;
    }
    static GameData Record(int money, int level) {
        GameData d;
        d.money = money;
        d.level = level;
        return d;
    }
    fs::path root;
};

}  // namespace

TEST_F(SaveDataTest, FirstSaveCreatesTheFoldersAndWritesOneCompactLine) {
    std::string error;
    ASSERT_TRUE(Record(0, 1).Save(&error)) << error;
    EXPECT_EQ(Read(), "{\"money\":0,\"level\":1}\n");  // no byte-order mark, one line break
    ASSERT_TRUE(Record(-1200, 7).Save());
    EXPECT_EQ(Read(), "{\"money\":-1200,\"level\":7}\n");
    EXPECT_FALSE(fs::exists(File(std::string(kPath) + ".tmp")));
}

TEST_F(SaveDataTest, SavingOverAnExistingFileLeavesNothingOfItAndSkipsTheFolders) {
    Write("{\"money\":123456789,\"level\":123456789,\"extra\":\"a long earlier content\"}\n");
    FaultyFiles files;
    SaveDataUtil::SetFileOperations(&files);
    ASSERT_TRUE(Record(5, 2).Save());
    EXPECT_EQ(Read(), "{\"money\":5,\"level\":2}\n");
    EXPECT_EQ(files.folderLooks, 0);
}

TEST_F(SaveDataTest, ReadsMembersByNameAndMissingOnesAsZero) {
    struct Case {
        const char* text;
        int money, level;
    };
    const Case cases[] = {
        {"{\"level\":4}", 0, 4},
        {"{\"money\":1200,\"level\":7}\n", 1200, 7},
        {"{\"level\":2,\"money\":-3,\"version\":9}", -3, 2},
        {"\xEF\xBB\xBF{\"money\":1}", 1, 0},
        {"{}", 0, 0},
    };
    for (const Case& c : cases) {
        Write(c.text);
        Engine::LogCapture log;
        auto record = SaveDataUtil::Load<GameData>(kPath);
        ASSERT_TRUE(record) << c.text;
        EXPECT_EQ(record->money, c.money) << c.text;
        EXPECT_EQ(record->level, c.level) << c.text;
        EXPECT_TRUE(log.lines().empty()) << c.text;
    }
}

TEST_F(SaveDataTest, NoFileGivesNothingWithoutALogLine) {
    Engine::LogCapture log;
    EXPECT_EQ(SaveDataUtil::Load<GameData>(kPath), nullptr);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SaveDataTest, BadFileIsLoggedAndKeptAsideForRecovery) {
    const char* bad[] = {"not json at all",
                         "{\"money\":",
                         "[1,2]",
                         "{\"money\":\"lots\"}",
                         "{\"level\":3.5}",
                         "{\"money\":3000000000}",
                         "null",
                         "42",
                         "\"text\"",
                         "{\"money\":1}{\"level\":2}",
                         ""};
    for (const char* text : bad) {
        Write(text);
        Engine::LogCapture log;
        EXPECT_EQ(SaveDataUtil::Load<GameData>(kPath), nullptr) << text;
        EXPECT_GE(log.Count(Engine::LogLevel::Error), 1) << text;
        EXPECT_TRUE(log.Contains(File().string())) << text;
        EXPECT_FALSE(fs::exists(File())) << text;
        EXPECT_EQ(Read(std::string(kPath) + ".bad"), text);
        // A later save writes a fresh file and leaves the kept one alone.
        ASSERT_TRUE(Record(1, 1).Save());
        EXPECT_EQ(Read(std::string(kPath) + ".bad"), text);
        fs::remove(File());
        fs::remove(File(std::string(kPath) + ".bad"));
    }
}

TEST_F(SaveDataTest, SaveFailingOrCutShortAtAnyStepLeavesTheOldFileWhole) {
    const std::string old = "{\"money\":10,\"level\":3}\n";
    const std::string fresh = "{\"money\":20,\"level\":4}\n";
    constexpr int kSteps = 6;  // open, write, sync, close, rename, sync the folder
    for (bool die : {false, true}) {
        for (int step = 1; step <= kSteps; ++step) {
            SCOPED_TRACE((die ? "killed at step " : "failed at step ") + std::to_string(step));
            Write(old);
            fs::remove(File(std::string(kPath) + ".tmp"));
            FaultyFiles files;
            files.failAt = step;
            files.die = die;
            SaveDataUtil::SetFileOperations(&files);
            std::string error;
            EXPECT_FALSE(Record(20, 4).Save(&error));
            EXPECT_NE(error.find(File().string()), std::string::npos) << error;
            // Before the rename the old file stands; after it, the new one, whole.
            EXPECT_EQ(Read(), step <= 5 ? old : fresh);
            if (!die) {
                EXPECT_FALSE(fs::exists(File(std::string(kPath) + ".tmp")));
            }
            SaveDataUtil::SetFileOperations(nullptr);
            // Whatever was left behind, the next start reads a whole record.
            auto record = SaveDataUtil::Load<GameData>(kPath);
            ASSERT_TRUE(record);
            EXPECT_EQ(record->level, step <= 5 ? 3 : 4);
            ASSERT_TRUE(Record(30, 5).Save());
            EXPECT_EQ(Read(), "{\"money\":30,\"level\":5}\n");
        }
    }
}

TEST_F(SaveDataTest, PathsThatLeaveTheDataFolderAreRefused) {
    for (const char* path : {"../outside.txt", "SaveData/../../outside.txt", "/tmp/outside.txt"}) {
        std::string error;
        EXPECT_FALSE(SaveDataUtil::Save(path, std::string("x"), &error)) << path;
        EXPECT_NE(error.find("outside"), std::string::npos) << path;
        EXPECT_FALSE(SaveDataUtil::Exists(path)) << path;
    }
    EXPECT_FALSE(fs::exists(root.parent_path() / "outside.txt"));
}

TEST_F(SaveDataTest, DeleteRemovesTheFileAndIgnoresAMissingOne) {
    Write("{}");
    EXPECT_TRUE(SaveDataUtil::Exists(kPath));
    GameData::Delete();
    EXPECT_FALSE(SaveDataUtil::Exists(kPath));
    Engine::LogCapture log;
    GameData::Delete();
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SaveDataTest, FirstSaveSyncsEveryFolderItMakesIntoItsParent) {
    const fs::path data = root / "fresh";
    Engine::Application::SetPersistentDataPath(data.string());
    FaultyFiles files;
    SaveDataUtil::SetFileOperations(&files);
    ASSERT_TRUE(Record(0, 1).Save());
    // Each new folder's entry, then the file's rename.
    EXPECT_EQ(files.synced,
              (std::vector<std::string>{root.string(), data.string(), (data / "SaveData").string(),
                                        (data / "SaveData/UserData").string()}));
}

TEST_F(SaveDataTest, UnplayableRecordIsKeptAsideAndANewGameStarts) {
    Write("{\"money\":50,\"level\":-3}");
    Engine::LogCapture log;
    auto record = GameData::Load();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->level, 0);  // the new-game record's
    EXPECT_EQ(record->money, 0);
    EXPECT_TRUE(log.Contains(File().string() + ": /level: expected a level index of 0 or more"));
    EXPECT_EQ(Read(std::string(kPath) + ".bad"), "{\"money\":50,\"level\":-3}");
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(SaveDataTest, OversizedOrDeeplyNestedFileIsRefusedUnread) {
    const std::pair<std::string, std::string> cases[] = {
        {"{\"money\":1" + std::string(SaveDataUtil::maxFileBytes, ' ') + "}",
         "is larger than 64 KB"},
        {std::string(10000, '[') + std::string(10000, ']'), "nested deeper than"},
    };
    for (const auto& [text, reason] : cases) {
        Write(text);
        Engine::LogCapture log;
        EXPECT_EQ(SaveDataUtil::Load<GameData>(kPath), nullptr);
        EXPECT_TRUE(log.Contains(File().string() + ": " + reason)) << reason;
        EXPECT_TRUE(fs::exists(File(std::string(kPath) + ".bad")));
        fs::remove(File(std::string(kPath) + ".bad"));
    }
}

TEST_F(SaveDataTest, EachUnusableFileIsKeptUnderItsOwnNameUpToTheCap) {
    const std::string base = std::string(kPath) + ".bad";
    for (int i = 1; i <= SaveDataUtil::maxKeptAside + 2; ++i) {
        Write("broken " + std::to_string(i));
        Engine::LogCapture log;
        EXPECT_EQ(SaveDataUtil::Load<GameData>(kPath), nullptr);
    }
    EXPECT_EQ(Read(base), "broken 1");
    for (int n = 2; n < SaveDataUtil::maxKeptAside; ++n)
        EXPECT_EQ(Read(base + "." + std::to_string(n)), "broken " + std::to_string(n));
    // Once every name is taken, the newest kept copy gives way to the latest file.
    EXPECT_EQ(Read(base + "." + std::to_string(SaveDataUtil::maxKeptAside)),
              "broken " + std::to_string(SaveDataUtil::maxKeptAside + 2));
    EXPECT_FALSE(fs::exists(File(base + "." + std::to_string(SaveDataUtil::maxKeptAside + 1))));
}

TEST_F(SaveDataTest, FolderInPlaceOfTheFileIsReportedAndMovedAside) {
    fs::create_directories(File() / "inside");
    Engine::LogCapture log;
    EXPECT_EQ(SaveDataUtil::Load<GameData>(kPath), nullptr);
    EXPECT_TRUE(log.Contains(File().string() + ": is not a file"));
    EXPECT_TRUE(fs::is_directory(File(std::string(kPath) + ".bad") / "inside"));
    // The place is free again for the next save.
    ASSERT_TRUE(Record(1, 2).Save());
    EXPECT_EQ(Read(), "{\"money\":1,\"level\":2}\n");
}
