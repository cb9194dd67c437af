// Cold start as a player meets it: `dustdash --frames 1` started as a new process, rendered
// on SDL's offscreen driver at 540 x 960 and headless, several times each, and beside it a
// bare SDL + OpenGL ES window on the same driver (bench_bare_window: what the driver alone
// costs). For each it prints, counted from starting the process: main() reached (the
// executable loaded and linked), the window and renderer ready, the first scene built, the
// first frame on screen (headless: run), the process gone; and its peak resident memory. The
// programs report their marks in their --report files.
//
//   bench_startup [runs] [--game=PATH] [--json FILE]   default 5 runs of each
//   --json FILE: {"gameStartMs", "bareStartMs", "gameRssMb", "bareRssMb"}, medians of the
//     rendered runs: first frame on screen from the process's start, peak resident memory
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Sample {
    double mainMs = 0, windowMs = 0, sceneMs = 0, firstFrameMs = 0, exitMs = 0, peakMB = 0;
};

enum class Program { Game, GameHeadless, Bare };

// One start of the game (or of the bare window); false (after a line on stderr) when it failed.
bool StartOnce(const std::string& game, Program program, const fs::path& work, Sample& out) {
    const bool rendered = program != Program::GameHeadless;
    const fs::path report = work / "report.json";
    const fs::path data = work / "data";
    fs::remove_all(data);
    fs::remove(report);
    std::vector<std::string> args;
    if (program == Program::Bare)
        args = {DUSTDASH_BARE, "--window", "540x960", "--report", report.string()};
    else
        args = {game,       "--frames", "1",        "--data-dir",   data.string(),
                "--window", "540x960",  "--report", report.string()};
    if (program == Program::GameHeadless) args.push_back("--headless");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0) envStrings.emplace_back(*e);
    if (rendered) envStrings.emplace_back("SDL_VIDEODRIVER=offscreen");
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    // The game's chatter (no audio device, the SDK stand-ins) is not the benchmark's.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "bench_startup: can't start %s: %s\n", argv[0],
                     std::strerror(spawned));
        return false;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = Clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_startup: %s ended with status %d\n", argv[0], status);
        return false;
    }
    std::ifstream in(report);
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("startup") || !doc["startup"].is_object()) {
        std::fprintf(stderr, "bench_startup: no \"startup\" in %s\n", report.c_str());
        return false;
    }
    const auto& s = doc["startup"];
    const double startClock = std::chrono::duration<double>(start.time_since_epoch()).count();
    // The game counts from main(); its first frame's moment on the shared clock moves that
    // to the process's start.
    out.firstFrameMs = (s.value("firstFrameClock", 0.0) - startClock) * 1000.0;
    out.mainMs = out.firstFrameMs - s.value("firstFrameMs", 0.0);
    out.windowMs = out.mainMs + s.value("windowMs", 0.0);
    out.sceneMs = out.mainMs + s.value("sceneMs", 0.0);
    out.exitMs = std::chrono::duration<double, std::milli>(end - start).count();
    out.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return true;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::string game = DUSTDASH_GAME;
    const char* jsonPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] >= '1' && argv[i][0] <= '9')
            runs = std::atoi(argv[i]);
        else if (std::strncmp(argv[i], "--game=", 7) == 0)
            game = argv[i] + 7;
        else if (std::strcmp(argv[i], "--json") == 0 && i + 1 < argc)
            jsonPath = argv[++i];
        // (other options, from ./run bench, are the other benchmarks')
    }

    const fs::path work =
        fs::temp_directory_path() / ("dustdash-bench-startup-" + std::to_string(::getpid()));
    fs::create_directories(work);
    std::printf(
        "bench_startup: dustdash --frames 1, %d runs each; ms from starting the process, "
        "median (best)\n",
        runs);
    std::printf("%-18s %14s %14s %14s %16s %14s %18s\n", "", "main()", "window", "scene",
                "first frame", "exited", "peak resident MB");
    int status = 0;
    double gameStart = 0, gameRss = 0, bareStart = 0, bareRss = 0;
    // Taking turns, so that a change in the machine's load meets all three alike.
    std::vector<double> mainAt[3], first[3], window[3], scene[3], exited[3], peak[3];
    const Program programs[3] = {Program::Game, Program::GameHeadless, Program::Bare};
    for (int r = 0; r < runs; ++r)
        for (int p = 0; p < 3; ++p) {
            Sample s;
            if (!StartOnce(game, programs[p], work, s)) {
                status = 1;
                continue;
            }
            mainAt[p].push_back(s.mainMs);
            first[p].push_back(s.firstFrameMs);
            window[p].push_back(s.windowMs);
            scene[p].push_back(s.sceneMs);
            exited[p].push_back(s.exitMs);
            peak[p].push_back(s.peakMB);
        }
    for (int p = 0; p < 3; ++p) {
        if (first[p].empty()) continue;
        auto cell = [](const std::vector<double>& v) {
            char buf[48];
            std::snprintf(buf, sizeof buf, "%.1f (%.1f)", Median(v),
                          *std::min_element(v.begin(), v.end()));
            return std::string(buf);
        };
        const char* names[3] = {"rendered 540x960", "headless", "bare SDL + GLES"};
        std::printf("%-18s %14s %14s %14s %16s %14s %18s\n", names[p], cell(mainAt[p]).c_str(),
                    cell(window[p]).c_str(), cell(scene[p]).c_str(), cell(first[p]).c_str(),
                    cell(exited[p]).c_str(), cell(peak[p]).c_str());
    }
    if (!first[0].empty()) gameStart = Median(first[0]), gameRss = Median(peak[0]);
    if (!first[2].empty()) bareStart = Median(first[2]), bareRss = Median(peak[2]);
    if (!first[0].empty() && !first[2].empty())
        std::printf("the game above the bare window: %+.1f ms to the first frame, %+.1f MB\n",
                    gameStart - bareStart, gameRss - bareRss);
    if (jsonPath) {
        FILE* out = std::fopen(jsonPath, "w");
        if (!out) {
            std::fprintf(stderr, "bench_startup: --json: can't write %s\n", jsonPath);
            status = 1;
        } else {
            std::fprintf(out,
                         "{\"gameStartMs\": %.1f, \"bareStartMs\": %.1f, \"gameRssMb\": %.1f, "
                         "\"bareRssMb\": %.1f}\n",
                         gameStart, bareStart, gameRss, bareRss);
            std::fclose(out);
        }
    }
    fs::remove_all(work);
    return status;
}
