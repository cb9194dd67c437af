/*
 * Turns the argument words into a ParseResult: the options, one error line and the help text.
 * ParseOptions first joins a split autoplay style into one word, lets cxxopts parse the words,
 * then copies and checks the values group by group, handing the compound ones to ParseWindow and
 * ParseSafeArea. Problems are gathered in one error string, which the caller must find empty
 * before using the options. Some checks lean on earlier ones: the safe area needs the final window
 * height, and the last two run only while no error is set.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include <cxxopts.hpp>

namespace Dustdash::App {
namespace {

// Splits at the first x or X, so "540x960" gives 540 and 960, while "540x960x2" fails because
// "960x2" is not wholly a number. The width may already be stored when the height is refused.
bool ParseWindow(const std::string& text, int& w, int& h) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    auto num = [](std::string_view s, int& out) {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // Reaching the end of the piece is required because from_chars stops quietly at the first
        // non-digit: "960px" would otherwise pass as 960. An empty piece comes back as an error
        // code.
        return ec == std::errc() && p == s.data() + s.size() && out >= 64 && out <= 8192;
    };
    return num(std::string_view(text).substr(0, x), w) &&
           num(std::string_view(text).substr(x + 1), h);
}

// "notch" (a phone's usual top and bottom bands for the window's height), or one to four
// pixel counts in the order of CSS padding, "TOP[,RIGHT[,BOTTOM[,LEFT]]]"; what is left out
// is 0.
bool ParseSafeArea(const std::string& text, int windowHeight, Options& o) {
    // Scaled to the window and rounded to whole pixels: a height of 960 gives 53 at the top and 39
    // at the bottom, and 844 gives exactly 47 and 34.
    if (text == "notch") {
        // A tall phone: a band of 47 of 844 points at the top (the sensor housing) and 34 at
        // the bottom (the home bar).
        o.safeTop = std::round(windowHeight * 47.f / 844.f);
        o.safeBottom = std::round(windowHeight * 34.f / 844.f);
        o.safeLeft = o.safeRight = 0;
        return true;
    }
    float values[4] = {0, 0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = text.find(',', start);
        // Without a further comma the count is npos, which makes substr take the rest of the text.
        const std::string_view part = std::string_view(text).substr(
            start, comma == std::string::npos ? comma : comma - start);
        int v = 0;
        auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        // An empty piece is refused, so "60," fails at its second value instead of reading it as
        // 0.
        if (part.empty() || ec != std::errc() || p != part.data() + part.size() || v < 0 ||
            v > 8192)
            return false;
        values[i] = static_cast<float>(v);
        if (comma == std::string::npos) break;
        if (i == 3) return false;  // a fifth value
        start = comma + 1;
    }
    // Stored only once the whole list has parsed, so a refused text leaves the options' insets as
    // they were. "60,0,40" gives top 60, right 0, bottom 40 and left 0.
    o.safeTop = values[0];
    o.safeRight = values[1];
    o.safeBottom = values[2];
    o.safeLeft = values[3];
    return true;
}

// The bot's styles; the first is the one a bare --autoplay means.
const char* const kAutoplayStyles[] = {"good", "careless", "idle"};

// An exact, case-sensitive match. It decides both whether the word after --autoplay is joined to
// it and whether the final style is accepted; the help and error texts spell the styles out
// separately.
bool IsAutoplayStyle(const std::string& word) {
    for (const char* style : kAutoplayStyles)
        if (word == style) return true;
    return false;
}

}  // namespace

// Errors from cxxopts are caught and returned in the result's error. After an error the options
// may be only partly filled.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult result;
    cxxopts::Options spec("dustdash", "Dustdash: a one-finger arcade game");
    // clang-format off
    spec.add_options()
        ("headless", "run without a window, sound or GPU")
        ("frames", "run N frames, then exit 0", cxxopts::value<int>())
        ("fixed-dt", "every frame lasts DT seconds", cxxopts::value<double>())
        ("screenshot", "after the last frame, write it to FILE.png", cxxopts::value<std::string>())
        ("shot", "write frame N to FILE.png as it is drawn, as N:FILE (again for more)", cxxopts::value<std::vector<std::string>>())
        ("window", "window size WxH (default 540x960), also the screen of headless runs", cxxopts::value<std::string>())
        ("safe-area", "simulate a phone's unsafe bands: 'notch', or pixels TOP[,RIGHT[,BOTTOM[,LEFT]]]", cxxopts::value<std::string>())
        ("data-dir", "folder for saved progress", cxxopts::value<std::string>())
        ("assets", "resources folder", cxxopts::value<std::string>())
        ("seed", "random seed", cxxopts::value<uint64_t>())
        ("input-script", "play the recorded touches of FILE", cxxopts::value<std::string>())
        ("record-input", "record the touches of this play into FILE", cxxopts::value<std::string>())
        ("report", "write a JSON summary of the game to FILE on exit", cxxopts::value<std::string>())
        ("mute", "no music and no sound effects in this run (the settings stay as they are)")
        ("no-smoothing", "draw moving bodies where the last physics step left them, not between steps")
        ("no-batching", "draw every object in a draw call of its own (to compare pictures with)")
        ("validate", "check every scene and template, then exit")
        ("autoplay", "let the autoplay bot play, through the touch input; STYLE good (the default), careless or idle",
         cxxopts::value<std::string>()->implicit_value("good"), "STYLE")
        ("level", "start at level N (0-based) instead of the saved one", cxxopts::value<int>())
        ("h,help", "show this help");
    // clang-format on
    result.helpText = spec.help();
    // "--autoplay careless" reads as "--autoplay=careless"; a bare --autoplay stays the good bot.
    std::vector<std::string> words;
    for (size_t i = 0; i < args.size(); ++i) {
        // An option with an implicit value does not take the next word as its value, so the style
        // would be left over as an unexpected argument. Only known styles are joined: "--autoplay
        // fast" is still refused for its stray word.
        if (args[i] == "--autoplay" && i + 1 < args.size() && IsAutoplayStyle(args[i + 1])) {
            words.push_back("--autoplay=" + args[++i]);
            continue;
        }
        words.push_back(args[i]);
    }
    std::vector<const char*> argv{"dustdash"};
    // These pointers lead into the strings of words, which must stay unchanged until parsing is
    // done.
    for (const auto& a : words) argv.push_back(a.c_str());
    Options& o = result.options;
    try {
        auto r = spec.parse(static_cast<int>(argv.size()), argv.data());
        if (!r.unmatched().empty()) {
            result.error = "unexpected argument '" + r.unmatched().front() + "'";
            return result;
        }
        o.help = r.count("help") > 0;
        o.headless = r.count("headless") > 0;
        o.validate = r.count("validate") > 0;
        o.mute = r.count("mute") > 0;
        o.noSmoothing = r.count("no-smoothing") > 0;
        o.noBatching = r.count("no-batching") > 0;
        if (r.count("frames")) {
            o.frames = r["frames"].as<int>();
            // A failed check does not return, so a later failure replaces this message: with
            // "--frames 0 --level -1" the level is the one reported.
            if (o.frames <= 0) result.error = "--frames wants a positive number of frames";
        }
        if (r.count("fixed-dt")) {
            o.fixedDt = r["fixed-dt"].as<double>();
            // Written as a negated range so that NaN, for which both comparisons are false, is
            // refused too. Exactly 1 is accepted; 0 is not, as it stands for the real clock.
            if (!(o.fixedDt > 0 && o.fixedDt <= 1.0) || !std::isfinite(o.fixedDt))
                result.error = "--fixed-dt wants seconds between 0 and 1";
        }
        if (r.count("window") &&
            !ParseWindow(r["window"].as<std::string>(), o.windowWidth, o.windowHeight))
            result.error =
                "--window wants WIDTHxHEIGHT, each 64 to 8192 pixels (for example 540x960)";
        // Must follow the window check: "notch" is scaled by the height set there, wherever the
        // two options stand on the command line.
        if (r.count("safe-area") &&
            !ParseSafeArea(r["safe-area"].as<std::string>(), o.windowHeight, o))
            result.error =
                "--safe-area wants 'notch' or pixels TOP[,RIGHT[,BOTTOM[,LEFT]]], each 0 to 8192 "
                "(for example 60,0,40,0)";
        if (r.count("screenshot")) o.screenshot = r["screenshot"].as<std::string>();
        if (r.count("shot"))
            for (const std::string& shot : r["shot"].as<std::vector<std::string>>()) {
                // The first colon ends the frame number, so the file name may hold more of them:
                // "600:run.png" gives frame 600 and run.png. With no colon the number's range is
                // empty and the entry is refused.
                const auto colon = shot.find(':');
                Options::Shot s;
                const char* end = shot.data() + (colon == std::string::npos ? 0 : colon);
                auto [p, ec] = std::from_chars(shot.data(), end, s.frame);
                if (colon == std::string::npos || ec != std::errc() || p != end || s.frame <= 0 ||
                    colon + 1 >= shot.size()) {
                    result.error =
                        "--shot wants FRAME:FILE, a frame from 1 and a file name (for "
                        "example 600:run.png)";
                    break;
                }
                s.file = shot.substr(colon + 1);
                o.shots.push_back(std::move(s));
            }
        // The frame loop walks this list with a single index that waits for the next entry's
        // frame, so a 300 behind a 600 would never be written. The stable sort keeps shots of the
        // same frame in the order given.
        std::stable_sort(
            o.shots.begin(), o.shots.end(),
            [](const Options::Shot& a, const Options::Shot& b) { return a.frame < b.frame; });
        if (r.count("data-dir")) {
            o.dataDir = r["data-dir"].as<std::string>();
            std::error_code ec;
            if (o.dataDir.empty())
                result.error = "--data-dir wants a folder, not an empty value";
            else if (std::filesystem::exists(o.dataDir, ec) &&
                     !std::filesystem::is_directory(o.dataDir, ec))
                result.error = "--data-dir wants a folder: '" + o.dataDir + "' is not one";
        }
        if (r.count("assets")) o.assetsDir = r["assets"].as<std::string>();
        if (r.count("seed")) {
            o.seed = r["seed"].as<uint64_t>();
            // Tells an explicit "--seed 1" from the default, which is also 1.
            o.seedGiven = true;
        }
        if (r.count("input-script")) o.inputScript = r["input-script"].as<std::string>();
        if (r.count("record-input")) o.recordInput = r["record-input"].as<std::string>();
        if (r.count("report")) o.report = r["report"].as<std::string>();
        o.autoplay = r.count("autoplay") > 0;
        if (o.autoplay) {
            o.autoplayStyle = r["autoplay"].as<std::string>();
            if (!IsAutoplayStyle(o.autoplayStyle))
                result.error =
                    "--autoplay wants good, careless or idle, not '" + o.autoplayStyle + "'";
        }
        if (r.count("level")) {
            o.level = r["level"].as<int>();
            // Negative numbers are refused because the default of -1 means the saved level.
            if (o.level < 0) result.error = "--level wants a level number from 0";
        }
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    // An empty value counts as not given, and the caller then looks for the assets folder itself.
    if (std::error_code ec; result.error.empty() && !o.assetsDir.empty() &&
                            !std::filesystem::is_directory(o.assetsDir, ec))
        result.error = "--assets wants a resources folder: '" + o.assetsDir + "' is not one";
    // Pictures are saved through the window, which a headless run does not open.
    if (result.error.empty() && (!o.screenshot.empty() || !o.shots.empty()) && o.headless)
        result.error =
            "--screenshot and --shot need a window: drop --headless (SDL_VIDEODRIVER=offscreen "
            "works without a display)";
    return result;
}

}  // namespace Dustdash::App
