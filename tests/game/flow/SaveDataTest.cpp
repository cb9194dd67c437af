// The save layer: the exact file, reading it back, bad files kept aside, and saves that
// fail or are cut short at every step leaving the old file whole.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/FileSystem.h"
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
    // The files in the save's folder that hold ".tmp" in their name.
    std::vector<std::string> Temporaries() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(File().parent_path(), ec))
            if (e.path().filename().string().find(".tmp") != std::string::npos)
                names.push_back(e.path().filename().string());
        return names;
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
    EXPECT_TRUE(Temporaries().empty());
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
                EXPECT_TRUE(Temporaries().empty());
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
    // No play makes a level below the first or money below nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"{\"money\":50,\"level\":-3}", "/level: expected a level index of 0 or more, found -3"},
        {"{\"money\":-5,\"level\":2}", "/money: expected an amount of 0 or more, found -5"},
        {"{\"money\":-2147483648,\"level\":2}", "/money: expected an amount of 0 or more"},
    };
    for (const auto& [text, why] : cases) {
        Write(text);
        Engine::LogCapture log;
        auto record = GameData::Load();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->level, 0) << text;  // the new-game record's
        EXPECT_EQ(record->money, 0) << text;
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1) << text;
        EXPECT_TRUE(log.Contains(File().string() + ": " + why)) << text;
        EXPECT_EQ(Read(std::string(kPath) + ".bad"), text);
        EXPECT_FALSE(fs::exists(File()));
        fs::remove(File(std::string(kPath) + ".bad"));
    }
}

// The parser would stop at a NUL byte and take what comes before it for the whole file.
TEST_F(SaveDataTest, AFileWithANulByteIsNotASave) {
    using namespace std::string_literals;
    const std::string text = "{\"money\":10,\"level\":2}\0{\"money\":99}"s;
    Write(text);
    Engine::LogCapture log;
    EXPECT_EQ(SaveDataUtil::Load<GameData>(kPath), nullptr);
    EXPECT_TRUE(log.Contains(File().string() + ": not valid JSON at byte 23: a NUL byte"));
    EXPECT_EQ(Read(std::string(kPath) + ".bad"), text);
}

// A write killed before its rename leaves its temporary file; the next game that holds the
// data folder clears such files beside the save, and nothing else.
TEST_F(SaveDataTest, TemporaryFilesOfCutOffWritesGoWhenTheFolderIsHeld) {
    Write("{\"money\":4,\"level\":1}\n");
    const std::string folder = File().parent_path().string();
    for (const char* name : {"user_data.txt.tmp", "user_data.txt.tmp-0abc12", "user_data.txt.tmp-x",
                             "settings.txt.tmp-0abc12", "notes.tmp"})
        std::ofstream(File().parent_path() / name) << "half a rec";
    // Without the folder held another game may be writing them: they stay.
    ASSERT_TRUE(GameData::Load());
    EXPECT_EQ(Temporaries().size(), 5u);

    std::string error;
    ASSERT_TRUE(Engine::FileSystem::LockDataFolder(error)) << error;
    auto record = GameData::Load();
    Engine::FileSystem::UnlockDataFolder();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->money, 4);
    auto left = Temporaries();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"notes.tmp", "settings.txt.tmp-0abc12",
                                              "user_data.txt.tmp-x"}));
    EXPECT_EQ(Read(), "{\"money\":4,\"level\":1}\n");
}

// The save's temporary file is its own: a link planted at a name a write once used, or another
// game's temporary file, is never written through or cut short.
TEST_F(SaveDataTest, ASaveWritesNeitherThroughALinkNorIntoAnotherWritersFile) {
    Write("{\"money\":1,\"level\":1}\n");
    const fs::path victim = root / "victim.txt";
    std::ofstream(victim) << "precious";
    fs::create_symlink(victim, File().string() + ".tmp");
    ASSERT_TRUE(Record(2, 2).Save());
    EXPECT_EQ(Read(), "{\"money\":2,\"level\":2}\n");
    EXPECT_EQ(Read("victim.txt"), "precious");
    EXPECT_TRUE(fs::is_symlink(File().string() + ".tmp"));
}

// Two writers of one file, the second running entirely while the first is between opening its
// temporary file and writing it: each replaces the file whole, neither cuts the other short.
TEST_F(SaveDataTest, TwoWritersOfOneFileLeaveOneWholeRecord) {
    struct Interleaved : Engine::FileSystem::Operations {
        std::function<void()> during;
        bool Write(int fd, const std::string& data, std::string& error) override {
            if (auto run = std::exchange(during, nullptr)) run();
            return Operations::Write(fd, data, error);
        }
    } files;
    const std::string shortRecord = "{\"money\":1,\"level\":1}\n";
    const std::string longRecord = "{\"money\":22222222,\"level\":22222222}\n";
    files.during = [&] { EXPECT_TRUE(Record(22222222, 22222222).Save()); };
    SaveDataUtil::SetFileOperations(&files);
    const bool first = Record(1, 1).Save();
    SaveDataUtil::SetFileOperations(nullptr);
    EXPECT_TRUE(first);
    EXPECT_EQ(Read(), shortRecord);  // the later rename wins, whole
    EXPECT_TRUE(Temporaries().empty());
}

// Playing an earlier level from the command line plays it, and the progress stays.
TEST_F(SaveDataTest, PlayingAnEarlierLevelNeverLowersTheSavedLevel) {
    Write("{\"money\":100,\"level\":7}\n");
    auto record = GameData::Load();
    ASSERT_TRUE(record);
    record->PlayLevel(0);
    EXPECT_EQ(record->level, 0);
    ++record->level;  // the level completed
    record->money = 150;
    ASSERT_TRUE(record->Save());
    EXPECT_EQ(Read(), "{\"money\":150,\"level\":7}\n");
    EXPECT_EQ(record->level, 1);  // the run goes on from the level played
    // Past the saved progress, the progress follows.
    record->level = 9;
    ASSERT_TRUE(record->Save());
    EXPECT_EQ(Read(), "{\"money\":150,\"level\":9}\n");
}

// What the record holds beyond the file (credits after the level's save) is written when the
// game leaves; an unchanged record, or a new player's that was never saved, writes nothing.
TEST_F(SaveDataTest, SaveIfChangedWritesOnlyWhatIsNew) {
    Engine::Runtime runtime;                 // the record in use is the runtime's
    EXPECT_TRUE(GameData::SaveIfChanged());  // no record in use
    GameData& record = GameData::Instance();
    record.PlayLevel(3);
    EXPECT_TRUE(GameData::SaveIfChanged());
    EXPECT_FALSE(fs::exists(File()));
    ++record.level;
    ASSERT_TRUE(record.Save());
    const auto written = fs::last_write_time(File());
    EXPECT_TRUE(GameData::SaveIfChanged());
    EXPECT_EQ(fs::last_write_time(File()), written);
    record.money += 40;  // a popup arriving during the banner
    EXPECT_TRUE(GameData::SaveIfChanged());
    EXPECT_EQ(Read(), "{\"money\":40,\"level\":4}\n");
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
