// Touch scripts: checking, playing through the real input chain, and recording live play.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Touchscreen.h"
#include "support/EngineFixture.h"
#include "TouchEvents.h"

namespace {

using Engine::InputScript;
using Engine::Vector2;

// A script text that must be refused and a part of the message expected for it.
struct BadScript {
    const char* text;
    const char* error;
};

class InputScriptRefusal : public ::testing::TestWithParam<BadScript> {};

// The name passed to Parse is used only for the message here, as the text comes straight from the
// table.
TEST_P(InputScriptRefusal, NamesTheFileAndTheEntry) {
    std::string error;
    EXPECT_FALSE(InputScript::Parse(GetParam().text, "plays/a.json", error));
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// Entries are counted from 0. Two entries may share a time, so the second down at t 0 is refused
// for its finger and not for its order. 1e300 and -1e39 fit a double but not a float, while 1e400
// does not fit a double either and fails while the JSON is being read.
INSTANTIATE_TEST_SUITE_P(
    Table, InputScriptRefusal,
    ::testing::Values(
        BadScript{"[{\"t\": 0, \"touch\": \"down\"", "plays/a.json: not valid JSON"},
        BadScript{"{\"t\": 0}", "plays/a.json: expected a list"},
        BadScript{R"([{"t": 0, "touch": "down", "x": 1, "y": 2}, 5])",
                  "plays/a.json: entry 1: expected an object"},
        BadScript{R"([{"t": -1, "touch": "down", "x": 1, "y": 2}])", "entry 0: \"t\" must be"},
        BadScript{R"([{"t": "soon", "touch": "down", "x": 1, "y": 2}])", "entry 0: \"t\" must be"},
        BadScript{
            R"([{"t": 1, "touch": "down", "x": 1, "y": 2}, {"t": 0.5, "touch": "up", "x": 1, "y": 2}])",
            "entry 1: \"t\" 0.5 is earlier"},
        BadScript{R"([{"t": 0, "touch": "tap", "x": 1, "y": 2}])", "entry 0: \"touch\" must be"},
        BadScript{R"([{"t": 0, "touch": "down", "x": 1}])", "entry 0: \"y\" must be"},
        BadScript{R"([{"t": 0, "touch": "down", "x": 1, "y": 2, "z": 3}])",
                  "entry 0: unknown field \"z\""},
        BadScript{R"([{"t": 0, "touch": "move", "x": 1, "y": 2}])",
                  "entry 0: \"move\" of finger 0 that is not down"},
        BadScript{
            R"([{"t": 0, "touch": "down", "x": 1, "y": 2}, {"t": 0, "touch": "down", "x": 1, "y": 2}])",
            "entry 1: finger 0 goes down again"},
        // Numbers past float range would become infinities on the way to the touchscreen.
        BadScript{R"([{"t": 0, "touch": "down", "x": 1e300, "y": 2}])", "entry 0: \"x\" must be"},
        BadScript{R"([{"t": 0, "touch": "down", "x": 1, "y": -1e39}])", "entry 0: \"y\" must be"},
        BadScript{R"([{"t": 0, "touch": "down", "x": 1e400, "y": 2}])", "number overflow"},
        BadScript{R"([{"t": 1e300, "touch": "down", "x": 1, "y": 2}])", "entry 0: \"t\" must be"}));

// Each path breaks a single limit, so the message shows which check refused it.
TEST(InputScriptFile, RefusesFoldersHugeFilesAndDeepNestingWithTheirReason) {
    const std::string dir = ::testing::TempDir() + "script-limits";
    std::filesystem::create_directories(dir);
    const std::string huge = dir + "/huge.json";
    {
        // The inner scope closes the stream, so the whole file is on disk before Load reads it.
        std::ofstream out(huge, std::ios::binary);
        // Blanks between brackets are a valid empty list, so the size alone can be the reason to
        // refuse. 17u << 20 is 17 MB, just over the limit of 16.
        out << "[" << std::string(17u << 20, ' ') << "]";
    }
    const std::string deep = dir + "/deep.json";
    // The brackets are balanced and the file is only 200,000 bytes, so it is neither malformed nor
    // too large; the depth is what remains. The temporary stream closes at the end of the
    // statement.
    std::ofstream(deep, std::ios::binary) << std::string(100000, '[') << std::string(100000, ']');
    const std::pair<std::string, std::string> cases[] = {
        {dir, dir + ": is a folder, not a file"},
        {huge, huge + ": is larger than 16 MB"},
        {deep, deep + ": nested deeper than"},
    };
    for (const auto& [path, expected] : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Load(path, error)) << path;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

// JSON has no spelling for infinity or NaN, so writing them as they are would give a file that
// Parse refuses. The writer has to replace them and still keep every event.
TEST(InputScriptFile, WritesOnlyNumbersItCanReadBack) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    InputScript script;
    script.Add({0.5, Engine::PointerInput::Kind::Down, 0, inf, -inf});
    // 3.4e38 lies just below the largest float, so it must stay finite when written and read back.
    script.Add({std::numeric_limits<double>::quiet_NaN(), Engine::PointerInput::Kind::Move, 0, nan,
                3.4e38f});
    script.Add({std::numeric_limits<double>::infinity(), Engine::PointerInput::Kind::Up, 0, 1, 2});
    const std::string json = script.ToJson();
    EXPECT_EQ(json.find("inf"), std::string::npos) << json;
    EXPECT_EQ(json.find("nan"), std::string::npos) << json;
    std::string error;
    // Parse also checks the order of the times and that the finger is down, so success means that
    // the replaced values still form a valid play.
    auto again = InputScript::Parse(json, "written.json", error);
    ASSERT_TRUE(again) << error << "\n" << json;
    // Stops the test on a wrong count, because the events are indexed further down.
    ASSERT_EQ(again->events().size(), 3u);
    for (const auto& e : again->events()) {
        EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.t)) << json;
    }
    EXPECT_EQ(again->events()[1].t, 0.5);  // a time that is not a number keeps the order
}

// Two entries share the time 1.25, which is allowed, and finger 2 goes down while finger 0 is
// held.
TEST(InputScriptFile, ReadsWhatItWrites) {
    std::string error;
    auto script = InputScript::Parse(
        R"([{"t": 0, "touch": "down", "x": 270, "y": 480},
            {"t": 1.25, "touch": "move", "x": 280.5, "y": 470, "finger": 0},
            {"t": 1.25, "touch": "down", "x": 10, "y": 10, "finger": 2},
            {"t": 2, "touch": "up", "x": 280.5, "y": 470}])",
        "s.json", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->events().size(), 4u);
    EXPECT_EQ(script->events()[2].finger, 2);
    const std::string json = script->ToJson();
    // The input named finger 0 here, but the writer leaves it out, since an entry without a finger
    // means 0.
    EXPECT_NE(json.find(R"({"t": 1.25, "touch": "move", "x": 280.5, "y": 470})"), std::string::npos)
        << json;
    auto again = InputScript::Parse(json, "again.json", error);
    ASSERT_TRUE(again) << error;
    // Writing the script that was read back must give the same text again, so nothing is lost or
    // reordered on the way.
    EXPECT_EQ(again->ToJson(), json);
    std::string missing;
    EXPECT_FALSE(InputScript::Load("/nonexistent/play.json", missing));
    EXPECT_NE(missing.find("/nonexistent/play.json"), std::string::npos);
}

class InputScriptPlay : public Testing::EngineTest {};

// The script's clock reads 0 on the first frame after Play and moves on by 1/60 s a frame. Events
// are therefore due on frame 1 for t 0, frame 7 for 0.1 and frame 13 for 0.2.
TEST_F(InputScriptPlay, EventsReachTheTouchscreenAtTheirTime) {
    std::string error;
    auto script = InputScript::Parse(R"([{"t": 0, "touch": "down", "x": 100, "y": 200},
                                         {"t": 0.1, "touch": "move", "x": 130, "y": 200},
                                         {"t": 0.2, "touch": "up", "x": 130, "y": 200}])",
                                     "s.json", error);
    ASSERT_TRUE(script) << error;
    Engine::InputScriptPlayer::Play(*script);
    const auto& touch = Engine::Touchscreen::current()->primaryTouch();
    Frames(1);
    EXPECT_TRUE(touch.isPressed());
    EXPECT_EQ(touch.position(), Vector2(100, 200));
    Frames(5);  // 5/60 s in: the move at 0.1 is due on the next frame
    EXPECT_EQ(touch.position(), Vector2(100, 200));
    Frames(1);
    // The delta covers this frame alone: from 100 to 130 on x. The up is still to come, so the
    // player is still playing.
    EXPECT_EQ(touch.delta(), Vector2(30, 0));
    EXPECT_TRUE(Engine::InputScriptPlayer::isPlaying());
    // These six frames reach frame 13, where the finger goes up. That was the last event, so
    // playing ends with it.
    Frames(6);
    EXPECT_FALSE(touch.isPressed());
    EXPECT_FALSE(Engine::InputScriptPlayer::isPlaying());
}

// Records mouse play as touches, checks the file, then plays it back and expects the same touches
// on the same frames.
TEST_F(InputScriptPlay, RecordingOfLivePlayReplaysTheSameTouches) {
    const std::string path = ::testing::TempDir() + "recorded_play.json";
    std::string error;
    ASSERT_TRUE(Engine::InputRecorder::Start(path, error)) << error;
    // With simulation on, the mouse acts as a finger, but only while its button is down. The
    // hovering move must leave no entry in the recording.
    Engine::InputSystem::SetTouchSimulation(true);
    TouchEvents::Mouse(Engine::PointerInput::Kind::Move, 5, 5);  // hovering: no touch
    Frames(2);
    TouchEvents::Mouse(Engine::PointerInput::Kind::Down, 50, 60);
    // Two frames had run when the button went down, so its time is 2 frames; after three more,
    // both moves get 5 and the up gets 6.
    Frames(3);
    TouchEvents::Mouse(Engine::PointerInput::Kind::Move, 55, 61.5f);
    TouchEvents::Mouse(Engine::PointerInput::Kind::Move, 58, 64);
    Frames(1);
    TouchEvents::Mouse(Engine::PointerInput::Kind::Up, 58, 64);
    Frames(1);
    // The recording must be stopped without an error before the file is loaded, since everything
    // below depends on it.
    ASSERT_TRUE(Engine::InputRecorder::Stop(error)) << error;

    auto recorded = InputScript::Load(path, error);
    ASSERT_TRUE(recorded) << error;
    std::vector<std::string> lines;
    for (const auto& e : recorded->events())
        lines.push_back(fmt::format("{:.4f} {} {},{}", e.t, static_cast<int>(e.kind), e.x, e.y));
    // Times are compared as text with four decimals, so tiny rounding differences do not matter.
    // The kinds print as 0 for down, 1 for move and 2 for up.
    const double f = kFrame;
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  fmt::format("{:.4f} 0 50,60", 2 * f), fmt::format("{:.4f} 1 55,61.5", 5 * f),
                  fmt::format("{:.4f} 1 58,64", 5 * f), fmt::format("{:.4f} 2 58,64", 6 * f)}));

    // Played back on a fresh engine without simulation, the same touch happens on the same frames.
    StartEngine();
    Engine::InputScriptPlayer::Play(*recorded);
    const auto& touch = Engine::Touchscreen::current()->primaryTouch();
    // The first frame plays time 0, so an event recorded after two frames is due on the third.
    Frames(3);
    EXPECT_TRUE(touch.wasPressedThisFrame());
    Frames(3);
    // Both moves carry the same time and land in one frame, so the delta runs from 50,60 to 58,64,
    // which is 8,4.
    EXPECT_EQ(touch.delta(), Vector2(8, 4));
    Frames(1);
    EXPECT_TRUE(touch.wasReleasedThisFrame());
    std::remove(path.c_str());
}

// The refusal must come from Start, before any play is recorded, and not only when the recording
// is stopped.
TEST_F(InputScriptPlay, RecorderRefusesAnUnwritableFile) {
    std::string error;
    EXPECT_FALSE(Engine::InputRecorder::Start("/nonexistent/dir/play.json", error));
    EXPECT_NE(error.find("/nonexistent/dir/play.json"), std::string::npos);
}

}  // namespace
