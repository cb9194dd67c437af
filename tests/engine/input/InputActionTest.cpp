// Input actions: phases per binding, callbacks, lookups, and refusal of what they cannot run.
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/PlatformEvents.h"
#include "support/EngineFixture.h"
#include "TouchEvents.h"

namespace {

using Engine::InputAction;
using Engine::InputActionAsset;
using Engine::PointerInput;

// The game's touch map.
constexpr const char* kGameMap = R"({
  "name": "GameInputAction",
  "maps": [{
    "name": "Player", "id": "39f319e1-814f-42fc-a871-a5c69e877670",
    "actions": [
      {"name": "Drag", "type": "Value", "id": "7d6cd137-74c8-42cc-83a3-92538b590d6f",
       "expectedControlType": "Vector2", "processors": "", "interactions": "", "initialStateCheck": true},
      {"name": "TouchStart", "type": "Value", "id": "396b20b7-3b2b-40f0-9088-d3c0d0ea1430",
       "expectedControlType": "Vector2", "processors": "", "interactions": "", "initialStateCheck": true}],
    "bindings": [
      {"name": "", "id": "aeac1376-e0e5-485f-9d75-4b7389d5c067", "path": "<Touchscreen>/primaryTouch/delta",
       "interactions": "", "processors": "", "groups": "", "action": "Drag",
       "isComposite": false, "isPartOfComposite": false},
      {"name": "", "id": "d8c2b603-6371-42c3-9685-a0ddf567255f", "path": "<Touchscreen>/primaryTouch/startPosition",
       "interactions": "Press", "processors": "", "groups": "", "action": "TouchStart",
       "isComposite": false, "isPartOfComposite": false}]
  }],
  "controlSchemes": []
})";

// Builds an asset with one map, one action and one binding that points to the action by name, so
// that a test can vary four fields alone. The values are pasted in without escaping and must not
// hold quotes or backslashes.
std::string OneBinding(const std::string& type, const std::string& expected,
                       const std::string& path, const std::string& interactions) {
    // Doubled braces are how fmt writes a single literal brace; the lone {} pairs take the
    // arguments in order.
    return fmt::format(R"({{"name": "A", "maps": [{{"name": "M", "actions": [
        {{"name": "Act", "type": "{}", "id": "a1", "expectedControlType": "{}"}}],
        "bindings": [{{"name": "", "id": "b1", "path": "{}", "interactions": "{}", "action": "Act"}}]}}]}})",
                       type, expected, path, interactions);
}

void Down(float x, float y) {
    TouchEvents::Finger(PointerInput::Kind::Down, x, y);
}
void Move(float x, float y) {
    TouchEvents::Finger(PointerInput::Kind::Move, x, y);
}
void Up(float x, float y) {
    TouchEvents::Finger(PointerInput::Kind::Up, x, y);
}

// Writes every callback of an action as "S x,y", "P x,y" or "C x,y".
void Trace(InputAction& action, std::string& out) {
    // The tag is captured by value because add has returned long before a callback runs. The
    // output string is captured by reference, so the callbacks of all three phases append to the
    // same trace.
    auto add = [&out](const char* tag) {
        return [&out, tag](const InputAction::CallbackContext& c) {
            const auto v = c.ReadValue<Engine::Vector2>();
            // A space goes between two callbacks of one frame, but not at the start of the trace
            // or right after a '|', so the expected strings hold no stray blanks.
            out += fmt::format("{}{} {},{}", out.empty() || out.back() == '|' ? "" : " ", tag, v.x,
                               v.y);
        };
    };
    action.started().Add(add("S"));
    action.performed().Add(add("P"));
    action.canceled().Add(add("C"));
}

class InputActionTest : public Testing::EngineTest {
protected:
    // Loads an asset that is meant to be valid and reports the parser's message if it is not. An
    // ASSERT cannot be used in a function that returns a value, so callers must check the pointer
    // themselves before using it.
    std::unique_ptr<InputActionAsset> Load(const std::string& json) {
        std::string error;
        auto asset = InputActionAsset::FromJson(json, error);
        EXPECT_TRUE(asset) << error;
        return asset;
    }
};

// One binding and the callbacks it must give for the touch sequence in the test. The first four
// fields go to OneBinding in the same order.
struct PhaseCase {
    const char* type;
    const char* expected;
    const char* path;
    const char* interactions;
    const char* trace;  // the callbacks of each frame, frames separated by '|'
};

class InputActionPhases : public InputActionTest,
                          public ::testing::WithParamInterface<PhaseCase> {};

// Plays ten frames of touches through one enabled action and compares the whole trace. The
// callbacks are attached before Enable, so none can be missed.
TEST_P(InputActionPhases, FollowTheTouch) {
    const PhaseCase& c = GetParam();
    auto asset = Load(OneBinding(c.type, c.expected, c.path, c.interactions));
    ASSERT_TRUE(asset);
    InputAction* action = asset->FindAction("Act");
    ASSERT_TRUE(action);
    std::string trace;
    Trace(*action, trace);
    action->Enable();
    // One touch with moves (the same movement twice, a pause, two moves in one frame),
    // then a second touch, then a tap that goes down and up within one frame.
    const std::vector<std::function<void()>> frames = {
        [] { Down(100, 200); },
        [] { Move(110, 200); },
        [] { Move(120, 200); },
        [] {},
        [] { Move(120, 215), Move(120, 230); },
        [] { Up(120, 230); },
        [] {},
        [] { Down(50, 60); },
        [] { Up(50, 60); },
        [] { Down(70, 80), Up(70, 80); },
    };
    // The separator is written before every frame but the first, so ten frames always give nine
    // bars and a quiet frame shows as an empty field. The events are sent before the frame runs,
    // which is when the action handles them.
    for (size_t i = 0; i < frames.size(); ++i) {
        if (i) trace += '|';
        frames[i]();
        Frames(1);
    }
    EXPECT_EQ(trace, c.trace) << c.path << " " << c.type << " " << c.interactions;
}

// Each row has nine bars. A Value action on delta starts when the movement leaves zero, performs
// again for the same movement repeated, and cancels when a frame brings none; the two moves of 15
// in one frame add up to 0,30. Position is not canceled on release because it keeps its last
// value. With Press, the start position is canceled on release with the value it had, and a tap
// within one frame still gives all three phases. PassThrough only performs, even when the value
// returns to 0,0.
INSTANTIATE_TEST_SUITE_P(
    Table, InputActionPhases,
    ::testing::Values(
        PhaseCase{"Value", "Vector2", "<Touchscreen>/primaryTouch/delta", "",
                  "|S 10,0 P 10,0|P 10,0|C 0,0|S 0,30 P 0,30|C 0,0||||"},
        PhaseCase{"Value", "Vector2", "<Touchscreen>/primaryTouch/position", "",
                  "S 100,200 P 100,200|P 110,200|P 120,200||P 120,230|||P 50,60||P 70,80"},
        PhaseCase{
            "Value", "Vector2", "<Touchscreen>/primaryTouch/startPosition", "Press",
            "S 100,200 P 100,200|||||C 100,200||S 50,60 P 50,60|C 50,60|S 70,80 P 70,80 C 70,80"},
        PhaseCase{"Button", "Button", "<Touchscreen>/primaryTouch/press", "",
                  "S 1,0 P 1,0|||||C 0,0||S 1,0 P 1,0|C 0,0|S 1,0 P 1,0 C 0,0"},
        PhaseCase{"PassThrough", "Vector2", "<Touchscreen>/primaryTouch/delta", "",
                  "|P 10,0|P 10,0|P 0,0|P 0,30|P 0,0||||"}));

// Plays two touches through the game's own map, with a single move in the first. TouchStart must
// start once for each touch, and Drag must perform once for the one move.
TEST_F(InputActionTest, GameMapStartsOnEveryTouchAndDragsOnEveryMove) {
    auto asset = Load(kGameMap);
    ASSERT_TRUE(asset);
    InputAction* drag = asset->FindAction("Drag", true);
    InputAction* touchStart = asset->FindAction("TouchStart", true);
    ASSERT_TRUE(drag && touchStart);
    std::vector<Engine::Vector2> starts, drags;
    // The parameter is auto, so the type of c is not known until the lambda is instantiated, and
    // ReadValue needs the word template before its type argument.
    touchStart->started().Add(
        [&](const auto& c) { starts.push_back(c.template ReadValue<Engine::Vector2>()); });
    drag->performed().Add(
        [&](const auto& c) { drags.push_back(c.template ReadValue<Engine::Vector2>()); });
    asset->Enable();
    Down(10, 20);
    Frames(1);
    Move(15, 20);
    Frames(1);
    Up(15, 20);
    Frames(1);
    Down(30, 40);
    Frames(1);
    EXPECT_EQ(starts, (std::vector<Engine::Vector2>{{10, 20}, {30, 40}}));
    // The move from 10,20 to 15,20 gives 5,0. The second touch lands 15,20 away from where the
    // first was lifted, and that jump must not count as a drag.
    EXPECT_EQ(drags, (std::vector<Engine::Vector2>{{5, 0}}));
}

TEST_F(InputActionTest, DisabledActionsStayQuietAndDisablingCancels) {
    auto asset = Load(kGameMap);
    ASSERT_TRUE(asset);
    std::string trace;
    Trace(*asset->FindAction("TouchStart"), trace);
    Down(10, 20);
    Frames(1);
    EXPECT_EQ(trace, "");  // not enabled yet
    // The finger is lifted before the map is enabled, so the first callback can only belong to the
    // touch at 30,40.
    Up(10, 20);
    Frames(1);
    // Enabling a single map is enough for the asset to count as enabled.
    asset->FindActionMap("Player")->Enable();
    EXPECT_TRUE(asset->enabled());
    Down(30, 40);
    Frames(1);
    // The finger is still down, so disabling has to cancel the running press. The trace is checked
    // before another frame runs, which means the cancel comes from within Disable.
    asset->Disable();
    EXPECT_EQ(trace, "S 30,40 P 30,40 C 30,40");
    EXPECT_FALSE(asset->enabled());
    // A release and a new touch while disabled must leave the trace as it was.
    Up(30, 40);
    Down(50, 60);
    Frames(1);
    EXPECT_EQ(trace, "S 30,40 P 30,40 C 30,40");
}

// Changes the list of receivers while it is being called: the first receiver removes itself,
// removes the second before its turn, and adds a third.
TEST_F(InputActionTest, ReceiversMayRemoveThemselvesAndOthersDuringACall) {
    auto asset = Load(kGameMap);
    ASSERT_TRUE(asset);
    InputAction* a = asset->FindAction("TouchStart");
    std::vector<int> calls;
    // Both are declared ahead of the lambdas, since the first receiver disposes of them by
    // reference.
    Engine::Subscription first, second;
    first = a->started().Add([&](const auto&) {
        calls.push_back(1);
        // The lambda goes on to use its captures after this line, so the event must keep a
        // receiver alive until its call returns, even when it has been removed.
        first.Dispose();
        second.Dispose();
        a->started().Add([&](const auto&) { calls.push_back(3); });
    });
    second = a->started().Add([&](const auto&) { calls.push_back(2); });
    a->Enable();
    Down(1, 1);
    Frames(1);
    EXPECT_EQ(calls, (std::vector<int>{1}));  // the one added during the call waits
    Up(1, 1);
    Frames(1);
    // On the second touch the first two receivers are gone and the third gets its first call,
    // which leaves {1, 3} and one receiver in the list.
    Down(2, 2);
    Frames(1);
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    EXPECT_FALSE(second.IsActive());
    EXPECT_EQ(a->started().count(), 1u);
}

// Destroys the asset from within a callback of one of its own actions, while a frame is being
// handled.
TEST_F(InputActionTest, AReceiverMayDestroyTheWholeAsset) {
    auto asset = Load(kGameMap);
    ASSERT_TRUE(asset);
    int calls = 0;
    asset->FindAction("TouchStart")->started().Add([&](const auto&) {
        ++calls;
        // Once this returns, the action that made the call is gone, so nothing may read it again.
        // The performed receiver would have been next for this touch and must not run.
        asset.reset();
    });
    asset->FindAction("TouchStart")->performed().Add([&](const auto&) { ++calls; });
    asset->Enable();
    Down(1, 1);
    // The second frame shows that the input system holds on to nothing of the destroyed asset; the
    // count stays at 1.
    Frames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(asset);
}

TEST_F(InputActionTest, FindsMapsActionsAndBindings) {
    auto asset = Load(kGameMap);
    ASSERT_TRUE(asset);
    InputAction* drag = asset->FindAction("Drag");
    // Names match without regard to case, ids match with or without braces, and "Player/Drag"
    // names the map first.
    EXPECT_EQ(asset->FindAction("drag"), drag);
    EXPECT_EQ(asset->FindAction("7d6cd137-74c8-42cc-83a3-92538b590d6f"), drag);
    EXPECT_EQ(asset->FindAction("{7d6cd137-74c8-42cc-83a3-92538b590d6f}"), drag);
    EXPECT_EQ(asset->FindAction("Player/Drag"), drag);
    EXPECT_EQ(asset->FindActionMap("39f319e1-814f-42fc-a871-a5c69e877670"), drag->actionMap());
    EXPECT_TRUE(asset->Contains(drag));
    EXPECT_EQ(asset->actions().size(), 2u);
    EXPECT_EQ(asset->bindings().size(), 2u);
    // Fields left unset in a mask do not restrict it, so only the path is compared here.
    Engine::InputBinding mask;
    mask.path = "<Touchscreen>/primaryTouch/startPosition";
    InputAction* found = nullptr;
    // The result is 1, the place in the map's list of two bindings. TouchStart has a single
    // binding, so a place counted within the action would be 0.
    EXPECT_EQ(asset->FindBinding(mask, found), 1);
    EXPECT_EQ(found, asset->FindAction("TouchStart"));
    {
        // A failed lookup is silent by default and is logged only when the second argument is
        // true. Both return null, so the log is the only difference a caller sees.
        Engine::LogCapture log;
        EXPECT_EQ(asset->FindAction("Jump"), nullptr);
        EXPECT_EQ(log.lines().size(), 0u);
        EXPECT_EQ(asset->FindAction("Jump", true), nullptr);
        EXPECT_TRUE(log.Contains("Jump"));
    }
}

TEST_F(InputActionTest, BindingMaskLeavesOtherBindingsOut) {
    auto asset = Load(kGameMap);
    ASSERT_TRUE(asset);
    std::string trace;
    Trace(*asset->FindAction("TouchStart"), trace);
    Engine::InputBinding mask;
    // Both bindings of the map have empty groups, so this mask matches neither and the enabled
    // action has nothing to listen to.
    mask.groups = "Gamepad";
    asset->SetBindingMask(mask);
    asset->Enable();
    Down(5, 5);
    Frames(1);
    EXPECT_EQ(trace, "");
    // The mask is lifted while the asset stays enabled, and the next touch must come through
    // without another Enable. The old finger goes up first, so the trace holds only the touch at
    // 6,6.
    asset->SetBindingMask(std::nullopt);
    Up(5, 5);
    Down(6, 6);
    Frames(1);
    EXPECT_EQ(trace, "S 6,6 P 6,6");
}

// An asset that must be refused. The json is a std::string because OneBinding returns a temporary,
// and a plain pointer into it would be left dangling.
struct BadAsset {
    std::string json;
    const char* error;  // a part of the message
};

class InputActionRefusal : public InputActionTest,
                           public ::testing::WithParamInterface<BadAsset> {};

// A refusal returns null and fills in the message. Only a part of the message is searched for, so
// a row can leave out the beginning or the end.
TEST_P(InputActionRefusal, NamesTheCulprit) {
    std::string error;
    EXPECT_EQ(InputActionAsset::FromJson(GetParam().json, error), nullptr);
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// The messages point to the faulty field by its path in the document, with indexes from 0. The
// first row holds the full text with its prefix. The press row has a valid path but asks for a
// Vector2, which that control does not give. The rows written out as raw JSON cover fields that
// OneBinding does not set or fixes, such as processors, isComposite and ids.
INSTANTIATE_TEST_SUITE_P(
    Table, InputActionRefusal,
    ::testing::Values(
        BadAsset{OneBinding("Value", "Vector2", "<Touchscreen>/primaryTouch/pressure", ""),
                 "input actions: /maps/0/bindings/0/path: expected <Touchscreen>/primaryTouch/ "
                 "followed by delta, position, startPosition or press, got "
                 "\"<Touchscreen>/primaryTouch/pressure\""},
        BadAsset{OneBinding("Value", "Vector2", "<Mouse>/delta", ""),
                 "/maps/0/bindings/0/path: expected <Touchscreen>"},
        BadAsset{OneBinding("Value", "Vector2", "<Touchscreen>/primaryTouch/delta", "Hold"),
                 "/maps/0/bindings/0/interactions: expected \"Press\" or nothing, got \"Hold\""},
        BadAsset{OneBinding("Value", "Vector2", "<Touchscreen>/primaryTouch/press", ""),
                 "/maps/0/bindings/0/path: expected a control giving a Vector2 for action \"Act\""},
        BadAsset{OneBinding("Sometimes", "Vector2", "<Touchscreen>/primaryTouch/delta", ""),
                 "/maps/0/actions/0/type: expected \"Value\", \"Button\" or \"PassThrough\", got "
                 "\"Sometimes\""},
        BadAsset{OneBinding("Value", "Quaternion", "<Touchscreen>/primaryTouch/delta", ""),
                 "/maps/0/actions/0/expectedControlType: expected \"Vector2\", \"Button\", "
                 "\"Axis\" or nothing, got \"Quaternion\""},
        BadAsset{R"({"maps": [{"name": "M", "actions": [{"name": "Act"}],
                   "bindings": [{"id": "b9", "path": "<Touchscreen>/primaryTouch/delta", "action": "Act",
                                 "processors": "invertVector2"}]}]})",
                 "/maps/0/bindings/0/processors: expected no processors, got \"invertVector2\""},
        BadAsset{R"({"maps": [{"name": "M", "actions": [{"name": "Act"}],
                   "bindings": [{"name": "Stick", "path": "<Touchscreen>/primaryTouch/delta", "action": "Act",
                                 "isComposite": true}]}]})",
                 "/maps/0/bindings/0/isComposite: expected false: composite bindings"},
        BadAsset{R"({"maps": [{"name": "M", "actions": [{"name": "Act"}],
                   "bindings": [{"path": "<Touchscreen>/primaryTouch/delta", "action": "Jump"}]}]})",
                 "/maps/0/bindings/0/action: expected the name or id of an action of the map, got "
                 "\"Jump\""},
        BadAsset{R"({"maps": [{"name": "M", "bindings": [{"id": 7}]}]})",
                 "/maps/0/bindings/0/id: expected a string, got an integer"},
        BadAsset{R"({"maps": [{"actions": []}]})", "/maps/0/name: expected the map's name"},
        BadAsset{R"({"maps": [)", "input actions: /: expected a JSON document; not valid JSON"}));

}  // namespace
