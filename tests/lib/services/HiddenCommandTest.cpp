// The hidden command watching real presses through the UI's event system.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTestScene.h"
#include "lib/services/HiddenCommand.h"

using namespace Engine;
using Bexlo::HiddenCommand;

namespace {

// Feeds presses to a HiddenCommand and checks which digits enter its word and when the match
// action runs. A test builds the command with MakeCommand, which ties the action to the matches
// counter, and then presses cells. PressCell picks the centre of a cell, Press holds the finger
// there over some frames, and Push queues the raw platform events. The grid test goes round that
// path and calls Raycast itself, to reach exact edges. Button records what the UI receives from
// the same presses.
struct Button : Component, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler {
    std::vector<std::string> log;
    void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
};

// The screen is 1080 x 1920 (the fixture's): cells are 360 x 640.
class HiddenCommandTest : public Testing::UiTest {
protected:
    HiddenCommand* MakeCommand(const std::string& password) {
        runtime->BeginBuild();
        auto* c = GameObject::Create("HiddenCommand")->AddComponent<HiddenCommand>();
        c->password = password;
        runtime->EndBuild();
        c->SetOnMatch([this] { ++matches; });
        return c;
    }
    void Push(PointerInput::Kind kind, float x, float y) {
        PointerInput e;
        e.kind = kind;
        // Down and Up carry the same id, so both belong to one finger.
        e.id = 3;
        e.x = x;
        e.y = y;
        PlatformEvents::Push(e);
    }
    // A finger held for `frames` frames, then lifted.
    void Press(float x, float y, int frames = 2) {
        Push(PointerInput::Kind::Down, x, y);
        // Frames run between Down and Up so that the press is seen as held, and one more runs
        // after Up so that the release is handled before the next press begins.
        Frames(frames);
        Push(PointerInput::Kind::Up, x, y);
        Frames(1);
    }
    void PressCell(char digit) {
        // Digits count from the bottom left: '5' gives d = 4, so column 1 and row 1, and the press
        // lands at 540, 960. Only '1' to '9' are in the grid; '0' would give x = -180.
        const int d = digit - '1';
        Press(180.f + 360.f * (d % 3), 320.f + 640.f * (d / 3));
    }
    int matches = 0;
};

TEST_F(HiddenCommandTest, GridDigitsAndEdges) {
    struct Case {
        float x, y;
        char digit;  // 0: outside the grid
    };
    // A cell owns its left and bottom edges but not its right and top ones: x = 359.9 is still
    // column 0 and 360 is column 1. So 1080 and 1920 are already outside.
    const Case cases[] = {
        {0, 0, '1'},        {1079.5f, 0, '3'},       {540, 960, '5'},
        {0, 1919.5f, '7'},  {1079.9f, 1919.9f, '9'}, {360, 639.9f, '2'},
        {359.9f, 640, '4'}, {1080, 500, 0},          {500, 1920, 0},
        {-0.5f, 500, 0},    {500, -0.5f, 0},
    };
    HiddenCommand* c = MakeCommand("12");
    std::vector<RaycastResult> results;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << ", " << k.y);
        // The word is a window as long as the password. A digit pushes out the oldest character,
        // so after '1' and '3' a '5' turns "13" into "35"; a press outside leaves the window
        // alone.
        const std::string before = c->word();
        PointerEventData e;
        e.SetPosition({k.x, k.y});
        // Eligibility for a click stands for the finger being down. It has to drop to false again
        // before the next case, or that case would count as the same held press.
        e.SetEligibleForClick(true);
        c->Raycast(e, results);
        EXPECT_TRUE(c->down());
        e.SetEligibleForClick(false);
        c->Raycast(e, results);
        EXPECT_FALSE(c->down());
        ASSERT_EQ(c->word().size(), 2u);
        if (k.digit)
            EXPECT_EQ(c->word(), before.substr(1) + k.digit);
        else
            EXPECT_EQ(c->word(), before);
    }
    EXPECT_TRUE(results.empty());  // it never reports a hit
}

TEST_F(HiddenCommandTest, TheLastPressesSpellThePasswordOnce) {
    MakeCommand("123");
    // These four leave "512" in the window, so the next '3' makes "123". The two presses after the
    // match give "231" and "312", which do not match.
    for (char d : std::string("9512")) PressCell(d);
    EXPECT_EQ(matches, 0);
    PressCell('3');
    EXPECT_EQ(matches, 1);
    PressCell('1');
    PressCell('2');
    EXPECT_EQ(matches, 1);
}

TEST_F(HiddenCommandTest, AHeldPressCountsOnceAndANewPressAgain) {
    HiddenCommand* c = MakeCommand("111");
    Press(100, 100, /*frames=*/30);
    EXPECT_EQ(c->word(), "  1");
    Press(100, 100);
    EXPECT_EQ(c->word(), " 11");
    Press(100, 100);
    EXPECT_EQ(matches, 1);
}

TEST_F(HiddenCommandTest, WithoutAPasswordNothingMatches) {
    HiddenCommand* c = MakeCommand("");
    // An empty password becomes nine blanks. Presses add only the digits 1 to 9, so eighteen of
    // them never spell it, and the window keeps the last nine.
    EXPECT_EQ(c->password, std::string(9, ' '));
    for (char d : std::string("123456789123456789")) PressCell(d);
    EXPECT_EQ(matches, 0);
    EXPECT_EQ(c->word(), "123456789");
}

TEST_F(HiddenCommandTest, AMatchWithoutAnActionDoesNothing) {
    HiddenCommand* c = MakeCommand("5");
    c->SetOnMatch(nullptr);
    LogCapture log;
    PressCell('5');
    EXPECT_EQ(c->word(), "5");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(HiddenCommandTest, EveryPressStillReachesTheUi) {
    MakeCommand("5");
    RectTransform* rt = AddRect("Button", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    rt->gameObject()->AddComponent<Image>();
    auto* button = rt->gameObject()->AddComponent<Button>();
    // With a password of one digit each press is a match, which shows that even a matching press
    // is not withheld from the button.
    PressCell('5');
    PressCell('5');
    EXPECT_EQ(matches, 2);
    EXPECT_EQ(button->log,
              (std::vector<std::string>{"down", "up", "click", "down", "up", "click"}));
}

}  // namespace
