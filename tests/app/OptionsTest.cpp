/*
 * Feeds argument lists to ParseOptions and checks what comes back: a struct of options and an
 * error string that is empty exactly when the line is accepted. Accepted lines are compared field
 * by field, defaults included. For refused lines the wording stays free, and the tests ask only
 * that there is an error and, in places, that it fits one line or names its option. Path options
 * are tried against real files of the source tree through the DUSTDASH_SOURCE macros.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

using Dustdash::App::ParseOptions;

TEST(Options, GoodCommandLines) {
    // The list starts with the first option; there is no program name in front.
    auto r = ParseOptions({"--headless", "--frames", "120", "--fixed-dt", "0.016666", "--seed", "7",
                           "--window", "720x1280", "--report", "out.json"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 120);
    EXPECT_DOUBLE_EQ(r.options.fixedDt, 0.016666);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.windowWidth, 720);
    EXPECT_EQ(r.options.windowHeight, 1280);
    EXPECT_EQ(r.options.report, "out.json");
    EXPECT_FALSE(r.options.mute);
    EXPECT_TRUE(ParseOptions({"--mute"}).options.mute);
    // Neither flag was given, so this fails if either defaults to on.
    EXPECT_FALSE(r.options.noSmoothing || r.options.noBatching);
    EXPECT_TRUE(ParseOptions({"--no-smoothing"}).options.noSmoothing);
    EXPECT_TRUE(ParseOptions({"--no-batching"}).options.noBatching);
    EXPECT_EQ(ParseOptions({}).error, "");
    EXPECT_EQ(ParseOptions({"--assets", DUSTDASH_SOURCE_ASSETS}).error, "");
    // A data folder that is not there yet is made when the game needs it.
    EXPECT_EQ(ParseOptions({"--data-dir", "/tmp/dustdash-no-such-folder/yet"}).error, "");
}

TEST(Options, BadCommandLinesGiveOneLine) {
    // Each row is a whole command line that must be refused: a value of the wrong form or range, a
    // missing value, a stray word, options that exclude each other, or a path of the wrong kind.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--frames", "abc"},
        {"--frames", "0"},
        {"--fixed-dt", "-1"},
        {"--window", "540"},
        {"--window", "0x10"},
        {"--window", "axb"},
        {"--seed", "x"},
        {"stray"},
        {"--frames"},
        {"--headless", "--screenshot", "a.png"},
        {"--assets", "/no/such/folder"},
        {"--assets", DUSTDASH_SOURCE_DIR "/CMakeLists.txt"},
        // A data folder that is a file, or none at all.
        {"--data-dir", DUSTDASH_SOURCE_DIR "/CMakeLists.txt"},
        {"--data-dir", ""},
        {"--data-dir="},
    };
    for (const auto& args : bad) {
        auto r = ParseOptions(args);
        // Every row holds at least one word, so front() is valid; keep it so when adding rows.
        EXPECT_NE(r.error, "") << args.front();
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(Options, AutoplayAndStartLevel) {
    auto r = ParseOptions({"--autoplay", "--level", "3"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.autoplay);
    // With no style given the bot plays "good"; the "--level" that follows must not be taken for a
    // style.
    EXPECT_EQ(r.options.autoplayStyle, "good");
    EXPECT_EQ(r.options.level, 3);
    // The bot's style, as a word of its own or after "=", before or after other options.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--autoplay", "careless", "--level", "2"},
                                               {"--level", "2", "--autoplay=careless"},
                                               {"--headless", "--autoplay", "careless"}}) {
        const auto styled = ParseOptions(args);
        EXPECT_EQ(styled.error, "") << args.front();
        EXPECT_TRUE(styled.options.autoplay);
        EXPECT_EQ(styled.options.autoplayStyle, "careless") << args.front();
    }
    EXPECT_EQ(ParseOptions({"--autoplay", "idle"}).options.autoplayStyle, "idle");
    EXPECT_NE(ParseOptions({"--autoplay=reckless"}).error, "");
    EXPECT_NE(ParseOptions({"--autoplay", "reckless"}).error, "");  // a stray word
    EXPECT_EQ(ParseOptions({}).options.level, -1);                  // the saved level
    // -1 stands for the saved level only as the default; given explicitly it is refused like any
    // malformed number.
    for (const char* bad : {"-1", "x", ""}) EXPECT_NE(ParseOptions({"--level", bad}).error, "");
}

// The bands a phone keeps for itself, in window pixels, in CSS order; "notch" scales a tall
// phone's bands to the window.
TEST(Options, SafeAreaBands) {
    struct Case {
        std::vector<std::string> args;
        float top, right, bottom, left;
    };
    // Sides left out are 0, not copied from the opposite side as CSS would. The notch rows scale
    // bands of 47 and 34 on a 390 wide window: at 540 wide, 47 * 540 / 390 = 65.08, expected as
    // 65, and 34 gives 47. The last row names the window after the notch, so scaling has to wait
    // until the whole line is read.
    const Case good[] = {
        {{}, 0, 0, 0, 0},
        {{"--safe-area", "60"}, 60, 0, 0, 0},
        {{"--safe-area", "60,0,40"}, 60, 0, 40, 0},
        {{"--safe-area", "60,10,40,20"}, 60, 10, 40, 20},
        {{"--window", "540x1170", "--safe-area", "notch"}, 65, 0, 47, 0},
        {{"--safe-area", "notch", "--window", "390x844"}, 47, 0, 34, 0},
    };
    for (const Case& c : good) {
        // back() on the empty first row would be undefined, hence the "none" label.
        SCOPED_TRACE(c.args.empty() ? "none" : c.args.back());
        const auto r = ParseOptions(c.args);
        ASSERT_EQ(r.error, "");
        EXPECT_EQ(r.options.safeTop, c.top);
        EXPECT_EQ(r.options.safeRight, c.right);
        EXPECT_EQ(r.options.safeBottom, c.bottom);
        EXPECT_EQ(r.options.safeLeft, c.left);
    }
    // Covers an empty list, a fifth number, an empty place between commas, a space inside, and a
    // word that merely starts with "notch".
    for (const char* bad : {"", "x", "-4", "1,2,3,4,5", "10,,2", "notches", "9000", "5 ,3"}) {
        const auto r = ParseOptions({"--safe-area", bad});
        EXPECT_NE(r.error.find("--safe-area"), std::string::npos) << bad;
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

// Frames to write as they are drawn, in frame order whatever the order given.
TEST(Options, ShotsOfGivenFrames) {
    // The shots come in reverse order to prove the sorting, and one falls on the very last frame
    // of the run, which is still allowed.
    const auto r = ParseOptions({"--shot", "900:b.png", "--shot", "30:a.png", "--frames", "900"});
    ASSERT_EQ(r.error, "");
    // Stops here on a wrong count, since the lines below index both entries.
    ASSERT_EQ(r.options.shots.size(), 2u);
    EXPECT_EQ(r.options.shots[0].frame, 30);
    EXPECT_EQ(r.options.shots[0].file, "a.png");
    EXPECT_EQ(r.options.shots[1].frame, 900);
    EXPECT_EQ(r.options.shots[1].file, "b.png");
    // Frames count from 1, and both the number and the file name around the colon are required.
    for (const char* bad : {"a.png", "0:a.png", "x:a.png", "12:", ":a.png", "-3:a.png"})
        EXPECT_NE(ParseOptions({"--shot", bad}).error.find("--shot"), std::string::npos) << bad;
    EXPECT_NE(ParseOptions({"--headless", "--shot", "5:a.png"}).error, "");
}
