// Two games on one data folder: the second is told so and leaves, the first plays on and
// saves as before. (Both would otherwise replace the same save under each other's feet.)
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ChildProcess.h"

namespace fs = std::filesystem;

namespace {

// Whether some process holds the folder's lock now.
bool Held(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);  // and lets go at once when it was free
    return held;
}

TEST(DataFolder, ASecondGameOnTheSameFolderIsToldAndLeaves) {
    std::string pattern = (fs::temp_directory_path() / "dustdash-twogames-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path data = fs::path(pattern) / "data";
    const std::vector<std::string> game = {DUSTDASH_GAME, "--headless", "--frames",
                                           "100000",      "--data-dir", data.string()};
    const pid_t first = Testing::Spawn(game);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!Held(data) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(Held(data)) << "the first game never took its data folder";

    int err[2];
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    const pid_t second = Testing::Spawn(game, -1, err[1]);
    close(err[1]);
    const std::string said = Testing::ReadToEnd(err[0]);
    int status = 0;
    waitpid(second, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << said;
    EXPECT_EQ(said,
              "dustdash: " + data.string() + ": another game is running on this data folder\n");

    // The first one is still there, and still holds the folder.
    EXPECT_EQ(waitpid(first, &status, WNOHANG), 0);
    EXPECT_TRUE(Held(data));
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    // A killed game lets the folder go with it.
    EXPECT_FALSE(Held(data));
    fs::remove_all(pattern);
}

}  // namespace
