// The dustdash command line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Dustdash::App {

struct Options {
    bool headless = false;
    bool validate = false;
    bool help = false;
    int frames = 0;          // 0: run until the window closes
    double fixedDt = 0;      // 0: real clock
    std::string screenshot;  // PNG written after the last frame
    // PNGs written as given frames are drawn (1-based frame numbers), in frame order.
    struct Shot {
        int frame = 0;
        std::string file;
    };
    std::vector<Shot> shots;
    int windowWidth = 540;
    int windowHeight = 960;
    // The screen's unsafe bands in window pixels (a notch, a home bar), as a phone reports
    // them; all zero unless --safe-area says otherwise.
    float safeTop = 0, safeRight = 0, safeBottom = 0, safeLeft = 0;
    std::string dataDir;
    std::string assetsDir;
    uint64_t seed = 1;
    bool seedGiven = false;
    std::string inputScript;
    std::string recordInput;
    std::string report;
    bool mute = false;         // music and effects off for this run
    bool noSmoothing = false;  // bodies drawn where the last physics step left them
    bool noBatching = false;   // every renderer drawn on its own (pictures to compare)
    bool autoplay = false;     // the autoplay bot plays through the touch input
    // How the bot plays: "good" (for the best), "careless" (into red gates and stronger
    // enemies) or "idle" (one tap to start, then nothing).
    std::string autoplayStyle = "good";
    int level = -1;  // >= 0: start at this level instead of the saved one
};

struct ParseResult {
    Options options;
    std::string error;  // one line; empty when the command line is good
    std::string helpText;
};

ParseResult ParseOptions(const std::vector<std::string>& args);

}  // namespace Dustdash::App
