// The game's input map, driven through the platform's pointer events and the input update.
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Script.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/PlatformEvents.h"
#include "game/input/GameInputAction.h"
#include "support/EngineFixture.h"

using Dustdash::Input::GameInputAction;
using Engine::PointerInput;

namespace {

// Loads the game's input asset from its JSON and plays pointer events into it to check names and
// ids, the values callbacks read, how receivers are registered and how a faulty map is refused.
// The fixture parses the text of MapText anew for each test. Push hands a touch event to the
// platform layer, and Frames then runs the update that turns it into callbacks, so a check of a
// callback has to come after Frames. The map starts disabled, so a test that expects callbacks
// must also call Enable before its first Push.
std::string MapText() {
    std::ifstream in(std::string(DUSTDASH_SOURCE_ASSETS) + "/Input/GameInputAction.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Keeps the calls in the order they arrive. OnDrag records every phase of its action, while
// OnTouchStart records the started phase alone, so one touch leaves one entry.
struct Recorder : GameInputAction::IPlayerActions {
    std::vector<std::string> calls;
    void OnDrag(const GameInputAction::CallbackContext&) override { calls.push_back("drag"); }
    void OnTouchStart(const GameInputAction::CallbackContext& c) override {
        if (c.started()) calls.push_back("touch started");
    }
};

// A script that takes the map's callbacks itself, and throws on every touch.
class ThrowingReceiver : public Engine::Script, public GameInputAction::IPlayerActions {
public:
    int touches = 0;
    void OnDrag(const GameInputAction::CallbackContext&) override {}
    void OnTouchStart(const GameInputAction::CallbackContext& c) override {
        // Other phases return early, so one touch is counted once and throws once.
        if (!c.started()) return;
        // Counted before the throw, or the test could not tell that the callback had run.
        ++touches;
        throw std::runtime_error("boom");
    }
};

class GameInputActionTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string error;
        input = GameInputAction::FromJson(MapText(), error);
        // A fatal failure in SetUp makes the framework skip the test body, so no test dereferences
        // a null input; the parser's message is printed instead.
        ASSERT_TRUE(input) << error;
    }
    // The input goes while the engine is still up, and events that no frame has taken are dropped,
    // so that none of them leaks into the next test.
    void TearDown() override {
        input.reset();
        Engine::PlatformEvents::Clear();
        EngineTest::TearDown();
    }
    static void Push(PointerInput::Kind kind, float x, float y) {
        PointerInput e;
        e.kind = kind;
        e.source = PointerInput::Source::Touch;
        // One fixed id makes a Down, its Moves and its Up read as the gesture of a single finger.
        e.id = 7;
        e.x = x;
        e.y = y;
        Engine::PlatformEvents::Push(e);
    }
    std::unique_ptr<GameInputAction> input;
};

}  // namespace

TEST_F(GameInputActionTest, MapCarriesItsNamesAndIds) {
    auto* map = input->Player().Get();
    EXPECT_EQ(input->asset()->name(), "GameInputAction");
    EXPECT_EQ(map->name(), "Player");
    EXPECT_EQ(map->id(), "39f319e1-814f-42fc-a871-a5c69e877670");
    EXPECT_EQ(input->Player().Drag()->id(), "7d6cd137-74c8-42cc-83a3-92538b590d6f");
    EXPECT_EQ(input->Player().TouchStart()->id(), "396b20b7-3b2b-40f0-9088-d3c0d0ea1430");
    ASSERT_EQ(input->bindings().size(), 2u);
    EXPECT_EQ(input->bindings()[0]->id, "aeac1376-e0e5-485f-9d75-4b7389d5c067");
    EXPECT_EQ(input->bindings()[1]->path, "<Touchscreen>/primaryTouch/startPosition");
    EXPECT_TRUE(input->Contains(input->Player().Drag()));
    // FindAction is given an id here, not a name, and must lead to the same action as the typed
    // accessor.
    EXPECT_EQ(input->FindAction("396b20b7-3b2b-40f0-9088-d3c0d0ea1430"),
              input->Player().TouchStart());
    EXPECT_TRUE(input->controlSchemes().empty());
    EXPECT_FALSE(input->Player().enabled());  // until someone enables it
}

TEST_F(GameInputActionTest, TouchStartsAtItsPositionAndDragPerformsWithTheMovement) {
    std::vector<Engine::Vector2> starts, drags;
    input->Player().TouchStart()->started().Add(
        [&](const auto& c) { starts.push_back(c.template ReadValue<Engine::Vector2>()); });
    input->Player().Drag()->performed().Add(
        [&](const auto& c) { drags.push_back(c.template ReadValue<Engine::Vector2>()); });
    input->Enable();
    Push(PointerInput::Kind::Down, 100, 200);
    // A frame after each event lets each move arrive as a drag value of its own.
    Frames(1);
    Push(PointerInput::Kind::Move, 110, 230);
    Frames(1);
    Push(PointerInput::Kind::Move, 105, 230);
    Frames(1);
    Push(PointerInput::Kind::Up, 105, 230);
    Frames(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], Engine::Vector2(100, 200));
    // Drag gives the movement since the previous event, not the position: (110, 230) less (100,
    // 200) is (10, 30), then (105, 230) less (110, 230) is (-5, 0). The Up at an unchanged
    // position adds no third value.
    ASSERT_EQ(drags.size(), 2u);
    EXPECT_EQ(drags[0], Engine::Vector2(10, 30));
    EXPECT_EQ(drags[1], Engine::Vector2(-5, 0));

    input->Disable();
    Push(PointerInput::Kind::Down, 10, 10);
    Push(PointerInput::Kind::Move, 20, 20);
    Frames(1);
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_EQ(drags.size(), 2u);
}

TEST_F(GameInputActionTest, ReceiversAreAddedOnceAndSetCallbacksReplacesThem) {
    Recorder a, b;
    input->Player().AddCallbacks(&a);
    // Neither the repeated receiver nor the null one adds a call: the Down below reaches a exactly
    // once.
    input->Player().AddCallbacks(&a);
    input->Player().AddCallbacks(nullptr);
    input->Player().AddCallbacks(&b);
    input->Player().RemoveCallbacks(&b);
    input->Enable();
    Push(PointerInput::Kind::Down, 50, 50);
    Frames(1);
    EXPECT_EQ(a.calls, (std::vector<std::string>{"touch started"}));
    EXPECT_TRUE(b.calls.empty());

    // A null receiver clears the list and registers nobody, so the move that follows leaves a at
    // its one call.
    input->Player().SetCallbacks(nullptr);
    Push(PointerInput::Kind::Move, 60, 50);
    Frames(1);
    EXPECT_EQ(a.calls.size(), 1u);
    input->Player().SetCallbacks(&b);
    Push(PointerInput::Kind::Move, 70, 50);
    Frames(1);
    // The number of calls is left open because Recorder notes every phase of a drag; only the
    // first entry is pinned.
    EXPECT_FALSE(b.calls.empty());
    EXPECT_EQ(b.calls.front(), "drag");
}

// A script receiving the callbacks owns them: one that throws is reported by name and
// disabled like any of its callbacks, and once destroyed it is never called again.
TEST_F(GameInputActionTest, AReceiverScriptOwnsItsCallbacks) {
    auto* receiver = Engine::GameObject::Create("receiver")->AddComponent<ThrowingReceiver>();
    input->Player().AddCallbacks(receiver);
    input->Enable();
    // Capturing starts before the event is pushed, as the exception is logged while the frame
    // runs.
    Engine::LogCapture log;
    Push(PointerInput::Kind::Down, 50, 50);
    Frames(1);
    EXPECT_EQ(receiver->touches, 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Exception), 1);
    EXPECT_TRUE(
        log.Contains("ThrowingReceiver on 'receiver' threw in an input action callback: boom"));
    EXPECT_FALSE(receiver->enabled());

    // Lifts the finger, so that the Down after the destruction begins a new touch under the same
    // id.
    Push(PointerInput::Kind::Up, 50, 50);
    Engine::Object::Destroy(receiver->gameObject());
    Frames(2);  // freed
    Push(PointerInput::Kind::Down, 60, 60);
    Frames(1);
    // Judged by the log, not by receiver->touches, since the receiver is gone by now.
    EXPECT_EQ(log.Count(Engine::LogLevel::Exception), 1);
}

TEST_F(GameInputActionTest, MapWithoutPlayerOrOneOfItsActionsFails) {
    const std::string text = MapText();
    struct Case {
        std::string from, to, expected;
    };
    const Case cases[] = {
        {"\"name\": \"Player\"", "\"name\": \"Runner\"", "Player"},
        {"\"name\": \"Drag\"", "\"name\": \"Swipe\"", "Drag"},
        {"\"name\": \"TouchStart\"", "\"name\": \"Tap\"", "TouchStart"},
    };
    for (const Case& c : cases) {
        std::string broken = text;
        // If the asset no longer holds the searched text, find gives npos and replace throws
        // std::out_of_range, so a case cannot pass on an unbroken map.
        broken.replace(broken.find(c.from), c.from.size(), c.to);
        std::string error;
        EXPECT_EQ(GameInputAction::FromJson(broken, error), nullptr) << c.to;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}
