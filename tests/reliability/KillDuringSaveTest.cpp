// Killed at any moment while the game runs and saves, the save file afterwards is the
// last record acknowledged or the one being written, whole: never empty, never partial.
// Two games: tests/helpers/SaveChurn.cpp, the real scene and save path saving on every
// frame, so that kills fall among the steps of a write; and the dustdash executable playing
// the whole first level, killed anywhere in the run or right around the level's save.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ChildProcess.h"

#include "engine/assets/Application.h"
#include "engine/core/Log.h"
#include "game/model/GameData.h"

namespace fs = std::filesystem;

namespace {

struct ChildRun {
    std::string output;  // what the child acknowledged
    bool killed = false;
};

using Testing::Spawn;

// Starts `argv`, kills it with SIGKILL after `delay` (unless it ended first), returns its
// output.
ChildRun RunAndKill(const std::vector<std::string>& argv, std::chrono::microseconds delay) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return {};
    const pid_t pid = Spawn(argv, out[1]);
    close(out[1]);
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    ChildRun run;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, n);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return run;
}

// Seconds from the start of `argv` to its first output, then killed.
double SecondsToFirstOutput(const std::vector<std::string>& argv) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return 0;
    const auto begin = std::chrono::steady_clock::now();
    const pid_t pid = Spawn(argv, out[1]);
    close(out[1]);
    char c;
    const bool any = read(out[0], &c, 1) == 1;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    kill(pid, SIGKILL);
    close(out[0]);
    waitpid(pid, nullptr, 0);
    return any ? seconds : 0;
}

// The last "saved LEVEL MONEY" line that arrived whole.
bool LastAcknowledged(const std::string& output, int& level, int& money) {
    const size_t end = output.rfind('\n');
    if (end == std::string::npos) return false;
    const size_t start = output.rfind('\n', end - 1);
    const std::string line = output.substr(start == std::string::npos ? 0 : start + 1,
                                           end - (start == std::string::npos ? 0 : start + 1));
    return std::sscanf(line.c_str(), "saved %d %d", &level, &money) == 2;
}

std::string Record(int level, int money) {
    return "{\"money\":" + std::to_string(money) + ",\"level\":" + std::to_string(level) + "}\n";
}

TEST(KillDuringSave, TheFileIsAlwaysTheOldOrTheNewRecordWhole) {
    std::string pattern = (fs::temp_directory_path() / "dustdash-kill-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path data = pattern;
    const fs::path file = data / "SaveData/UserData/user_data.txt";
    // Most kills land among the saves; some during start-up, before the first one.
    const double startUp = SecondsToFirstOutput({DUSTDASH_SAVE_CHURN, data.string()});
    fs::remove_all(data / "SaveData");
    std::mt19937 random(21);
    std::uniform_int_distribution<int> delayMs(static_cast<int>(startUp * 800),
                                               static_cast<int>(startUp * 1000) + 300);
    constexpr int kKills = 120;
    int level = 0, money = 0, saves = 0, killedMidRun = 0;
    for (int i = 0; i < kKills; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i));
        const ChildRun run = RunAndKill({DUSTDASH_SAVE_CHURN, data.string()},
                                        std::chrono::milliseconds(delayMs(random)));
        ASSERT_TRUE(run.killed) << "the churn ended on its own:\n" << run.output;
        int ackLevel = level, ackMoney = money;
        if (LastAcknowledged(run.output, ackLevel, ackMoney)) ++killedMidRun;
        saves += static_cast<int>(std::count(run.output.begin(), run.output.end(), '\n'));
        if (ackLevel == 0) {  // nothing acknowledged yet, ever
            if (!fs::exists(file)) continue;
        }
        ASSERT_TRUE(fs::exists(file));
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // The acknowledged record, or the next one if its rename landed before the kill.
        const std::string old = Record(ackLevel, ackMoney);
        const std::string next = Record(ackLevel + 1, ackMoney + 7);
        ASSERT_TRUE(text.str() == old || text.str() == next)
            << "after acknowledging level " << ackLevel << " the file holds '" << text.str() << "'";
        level = text.str() == old ? ackLevel : ackLevel + 1;
        money = text.str() == old ? ackMoney : ackMoney + 7;
        // And the game reads it back as it is: no error, nothing kept aside.
        Engine::LogCapture log;
        Engine::Application::SetPersistentDataPath(data.string());
        Engine::Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
        auto loaded = Dustdash::Data::GameData::Load();
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->level, level);
        EXPECT_EQ(loaded->money, money);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
        EXPECT_FALSE(fs::exists(file.string() + ".bad"));
    }
    // The run is only a test if the kills really fell among saves.
    EXPECT_GT(killedMidRun, kKills / 4);
    std::printf("%d kills, %d saves acknowledged, the record reached level %d\n", kKills, saves,
                level);
    Engine::Application::SetPersistentDataPath("");
    fs::remove_all(data);
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `argv` to its end; the seconds from its start until `file` appeared (0: never).
double SecondsUntilFileAppears(const std::vector<std::string>& argv, const fs::path& file) {
    const auto begin = std::chrono::steady_clock::now();
    const pid_t pid = Spawn(argv);
    double seconds = 0;
    for (int status = 0; waitpid(pid, &status, WNOHANG) != pid;) {
        if (seconds == 0 && fs::exists(file))
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return seconds > 0 || !fs::exists(file) ? seconds : 1e-3;
}

TEST(KillDuringPlay, ACompletedLevelsSaveIsTheOldOrTheNewRecordWhole) {
    std::string pattern = (fs::temp_directory_path() / "dustdash-killplay-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path data = pattern;
    const fs::path file = data / "SaveData/UserData/user_data.txt";
    const std::vector<std::string> play = {
        DUSTDASH_GAME, "--headless", "--input-script", DUSTDASH_WHOLE_LEVEL_SCRIPT,
        "--frames",    "2200",       "--data-dir",     data.string()};

    // One whole run, to learn when the level's save comes.
    const double saveAt = SecondsUntilFileAppears(play, file);
    ASSERT_GT(saveAt, 0) << "the whole level wrote no save";

    std::mt19937 random(13);
    constexpr int kKills = 24;
    int newRecords = 0;
    for (int i = 0; i < kKills; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i));
        const std::string before = ReadAll(file);
        int money = 0, level = 0;
        ASSERT_EQ(std::sscanf(before.c_str(), "{\"money\":%d,\"level\":%d}", &money, &level), 2)
            << before;
        // Half the kills anywhere in the run, half within 60 ms of the save.
        const double at =
            i % 2 ? std::uniform_real_distribution<double>(0, saveAt * 1.2)(random)
                  : saveAt + std::uniform_real_distribution<double>(-0.06, 0.06)(random);
        RunAndKill(play,
                   std::chrono::microseconds(static_cast<long long>(std::max(at, 0.0) * 1e6)));
        const std::string after = ReadAll(file);
        if (after == before) continue;
        int newMoney = 0, newLevel = 0;
        char end = 0;
        ASSERT_EQ(
            std::sscanf(after.c_str(), "{\"money\":%d,\"level\":%d}%c", &newMoney, &newLevel, &end),
            3)
            << "after a kill the file holds '" << after << "'";
        EXPECT_EQ(end, '\n');
        EXPECT_EQ(after, Record(level + 1, newMoney));
        EXPECT_GE(newMoney, money);
        ++newRecords;
    }
    std::printf("%d kills during play, %d of them after the level's save\n", kKills, newRecords);
    fs::remove_all(data);
}

}  // namespace
