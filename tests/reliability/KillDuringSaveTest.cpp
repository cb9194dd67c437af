// Killed at any moment while the game runs and saves, the save file afterwards is the
// last record acknowledged or the one being written, whole: never empty, never partial.
// The game is tests/helpers/SaveChurn.cpp: the real scene and the real save path, saving
// on every frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/assets/Application.h"
#include "engine/core/Log.h"
#include "game/flow/GameData.h"

namespace fs = std::filesystem;

namespace {

struct ChildRun {
    std::string output;  // what the child acknowledged
    bool killed = false;
};

// Starts the churn on `data`, kills it with SIGKILL after `delay`, returns its output.
ChildRun ChurnAndKill(const std::string& data, std::chrono::microseconds delay) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(DUSTDASH_SAVE_CHURN, DUSTDASH_SAVE_CHURN, data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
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
    std::mt19937 random(21);
    // Most kills land among the saves; some during start-up, before the first one.
    std::uniform_int_distribution<int> delayMs(100, 450);
    constexpr int kKills = 120;
    int level = 0, money = 0, saves = 0, killedMidRun = 0;
    for (int i = 0; i < kKills; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i));
        const ChildRun run =
            ChurnAndKill(data.string(), std::chrono::milliseconds(delayMs(random)));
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
    EXPECT_GT(killedMidRun, kKills / 2);
    EXPECT_GT(level, kKills);
    std::printf("%d kills, %d saves acknowledged, the record reached level %d\n", kKills, saves,
                level);
    Engine::Application::SetPersistentDataPath("");
    fs::remove_all(data);
}

}  // namespace
