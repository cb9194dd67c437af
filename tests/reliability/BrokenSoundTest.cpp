// The game's own sounds cut short (a download broken off, a disk gone bad): the game plays on
// without them, says so once for each, and leaves nothing behind that the leak checker sees.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ChildProcess.h"

namespace fs = std::filesystem;

namespace {

// Runs `argv` with `env` added; its standard error and exit code.
std::pair<std::string, int> RunGame(const std::vector<std::string>& argv, const char* env) {
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) return {};
    const pid_t pid = Testing::Spawn(argv, -1, err[1], env);
    close(err[1]);
    const std::string said = Testing::ReadToEnd(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {said, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(BrokenSound, EachSoundCutShortIsSaidOnceAndLeaksNothing) {
    std::string pattern = (fs::temp_directory_path() / "dustdash-sounds-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    fs::copy(DUSTDASH_SOURCE_ASSETS, root / "assets", fs::copy_options::recursive);
    // Within the header, and within the samples.
    fs::resize_file(root / "assets/Sounds/Battery.wav", 30);
    fs::resize_file(root / "assets/Sounds/Bgm.wav", 4000);
    const auto [said, code] =
        RunGame({DUSTDASH_GAME, "--headless", "--autoplay", "--level", "0", "--frames", "1500",
                 "--assets", (root / "assets").string(), "--data-dir", (root / "data").string()},
                "ASAN_OPTIONS=detect_leaks=1");
    EXPECT_EQ(code, 0) << said;
    EXPECT_EQ(Count(said, "LeakSanitizer"), 0) << said;
    EXPECT_EQ(Count(said, "Battery.wav"), 1) << said;
    EXPECT_EQ(Count(said, "Bgm.wav"), 1) << said;
    EXPECT_EQ(Count(said, "name=Battery"), 1) << said;
    EXPECT_EQ(Count(said, "name=Bgm"), 1) << said;
    fs::remove_all(root);
}

}  // namespace
