// The file layer's guards: the data folder held by one game at a time, and writes that never
// follow a link planted in their way.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/platform/FileSystem.h"

using Engine::FileSystem;
namespace fs = std::filesystem;

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dustdash-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override {
        FileSystem::UnlockDataFolder();
        FileSystem::SetPersistentDataPath("");
        fs::remove_all(root);
    }
    static std::string Read(const fs::path& file) {
        std::stringstream s;
        s << std::ifstream(file, std::ios::binary).rdbuf();
        return s.str();
    }
    fs::path root;
};

// Another game holding the folder is an open description of its own with the lock on it: the
// same as a second process, as far as the lock is concerned.
TEST_F(FileSystemTest, TheDataFolderIsHeldByOneGameAtATime) {
    const fs::path data = root / "new" / "data";
    FileSystem::SetPersistentDataPath(data.string());
    std::string error;
    ASSERT_TRUE(FileSystem::LockDataFolder(error)) << error;
    EXPECT_TRUE(fs::is_directory(data));  // made on the way
    EXPECT_TRUE(FileSystem::dataFolderLocked());
    EXPECT_TRUE(FileSystem::LockDataFolder(error));  // asking again is harmless

    const int other = ::open(data.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(other, 0);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);  // the first game's hold is real
    FileSystem::UnlockDataFolder();
    EXPECT_FALSE(FileSystem::dataFolderLocked());
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);  // another game now holds it
    error.clear();
    EXPECT_FALSE(FileSystem::LockDataFolder(error));
    EXPECT_EQ(error, data.string() + ": another game is running on this data folder");
    ::close(other);
    EXPECT_TRUE(FileSystem::LockDataFolder(error)) << error;

    // A file where the folder should be is said, not taken for a folder.
    FileSystem::UnlockDataFolder();
    std::ofstream(root / "file") << "x";
    FileSystem::SetPersistentDataPath((root / "file").string());
    error.clear();
    EXPECT_FALSE(FileSystem::LockDataFolder(error));
    EXPECT_NE(error.find((root / "file").string() + ": cannot create the folder"),
              std::string::npos)
        << error;
}

TEST_F(FileSystemTest, NewFilesAndAppendsNeverFollowALink) {
    const fs::path victim = root / "victim.txt";
    std::ofstream(victim) << "precious";
    fs::create_symlink(victim, root / "link");
    FileSystem::Operations files;
    std::string error;
    EXPECT_LT(files.CreateNew((root / "link").string(), error), 0);
    size_t size = 0;
    char last = 0;
    EXPECT_LT(files.OpenForAppend((root / "link").string(), size, last, error), 0);
    EXPECT_EQ(error, "is a link, not a file");
    error.clear();
    EXPECT_FALSE(FileSystem::AppendLine((root / "link").string(), "{}", 1024,
                                        (root / "old").string(), error));
    EXPECT_NE(error.find((root / "link").string()), std::string::npos) << error;
    ASSERT_TRUE(FileSystem::WriteFileAtomically((root / "link").string(), "new", error));
    EXPECT_EQ(Read(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(root / "link"));  // the link itself was replaced
    EXPECT_EQ(Read(root / "link"), "new");
}

}  // namespace
