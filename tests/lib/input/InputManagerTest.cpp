// The touch framework with a small test level: a full-screen main button on a non-drawing
// graphic, pressed through the real event system.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiTestScene.h"
#include "lib/input/Extension.h"
#include "lib/input/InputManager.h"
#include "lib/input/LevelBase.h"
#include "lib/input/MainButton.h"
#include "lib/input/NonDrawingGraphic.h"

using namespace Engine;
using namespace Quillmore::Brisklay;
using Strings = std::vector<std::string>;

namespace {

// Checks the path a touch takes from the platform queue to a level. A pushed pointer event is
// handled during the next frame, hits the full-screen graphic, passes through the button to the
// manager, and ends in the level given to Init. The level here turns each callback into one word
// in its log, so a test can compare whole sequences. The fixture stops short of Init: a test that
// expects events must call it first.
class TestLevel : public LevelBase {
public:
    Strings log;
    void OnMainButtonDown(PointerEventData&) override { log.push_back("down"); }
    void OnMainButtonBeginDrag(PointerEventData&) override { log.push_back("begin-drag"); }
    void OnMainButtonDrag(PointerEventData&) override { log.push_back("drag"); }
    void OnMainButtonEndDrag(PointerEventData&) override { log.push_back("end-drag"); }
    void OnMainButtonUp(PointerEventData&) override { log.push_back("up"); }
    // Logged so that a click reaching the level would show as an extra word; a tap is expected to
    // give "down" and "up" alone.
    void OnMainButtonClick(PointerEventData&) override { log.push_back("click"); }
};

class InputManagerTest : public Testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        manager = GameObject::Create("InputManager")->AddComponent<InputManager>();
        RectTransform* rt = AddRect("MainButton", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
        graphic = rt->gameObject()->AddComponent<NonDrawingGraphic>();
        rt->gameObject()->AddComponent<MainButton>()->SetManager(manager);
        level = GameObject::Create("Level")->AddComponent<TestLevel>();
        Frames(1);
    }
    // One event, then one frame, so each is handled before the next is pushed. The fixed id makes
    // Down, Move and Up belong to the same pointer.
    void Touch(PointerInput::Kind kind, float x, float y) {
        PointerInput e;
        e.kind = kind;
        e.id = 5;
        e.x = x;
        e.y = y;
        PlatformEvents::Push(e);
        Frames(1);
    }
    void Tap() {
        Touch(PointerInput::Kind::Down, 300, 700);
        Touch(PointerInput::Kind::Up, 300, 700);
    }
    // The release repeats the last move's position, so only the two moves account for the two
    // "drag" entries expected.
    void Drag() {
        Touch(PointerInput::Kind::Down, 300, 700);
        Touch(PointerInput::Kind::Move, 340, 700);
        Touch(PointerInput::Kind::Move, 380, 720);
        Touch(PointerInput::Kind::Up, 380, 720);
    }
    InputManager* manager = nullptr;
    NonDrawingGraphic* graphic = nullptr;
    TestLevel* level = nullptr;
};

TEST_F(InputManagerTest, EventsBeforeInitAreDroppedQuietly) {
    LogCapture log;
    Tap();
    Drag();
    EXPECT_TRUE(level->log.empty());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(manager->initialized());
}

TEST_F(InputManagerTest, AfterInitEventsReachTheLevelInTheOrderOfDelivery) {
    manager->Init(level);
    Tap();
    EXPECT_EQ(level->log, (Strings{"down", "up"}));  // no click
    // Without this the tap's two words would stand in front of the drag's.
    level->log.clear();
    Drag();
    // The event system ends a press before its drag, so the level sees the same.
    EXPECT_EQ(level->log, (Strings{"down", "begin-drag", "drag", "drag", "up", "end-drag"}));

    // Another level takes over; a destroyed one receives nothing.
    auto* next = GameObject::Create("Next")->AddComponent<TestLevel>();
    manager->Init(next);
    Object::Destroy(next->gameObject());
    Tap();
    // Asked after the tap's two frames: the manager answers null, not a pointer to the destroyed
    // level. The level's own log is not read, as the object may be gone.
    EXPECT_EQ(manager->currentLevel(), nullptr);
}

TEST_F(InputManagerTest, NonDrawingGraphicDrawsNothingButTakesPresses) {
    // An opaque colour and a rect with area would give an ordinary graphic something to draw, so
    // the zero counts come from the graphic's type.
    graphic->SetColor(Color{1, 0, 0, 1});
    graphic->rectTransform()->SetSizeDelta({-100, -100});
    EXPECT_EQ(graphic->mesh().currentVertCount(), 0);
    EXPECT_EQ(graphic->mesh().currentIndexCount(), 0);
    EXPECT_TRUE(graphic->Raycast({540, 960}, nullptr));
    manager->Init(level);
    Tap();
    EXPECT_EQ(level->log.front(), "down");
}

TEST_F(InputManagerTest, ToPointerConvertsPointerDataOnly) {
    PointerEventData pointer;
    BaseEventData plain;
    LogCapture log;
    EXPECT_EQ(Extension::ToPointer(nullptr), nullptr);
    EXPECT_EQ(Extension::ToPointer(&pointer), &pointer);
    EXPECT_TRUE(log.lines().empty());
    // Another kind of event data: an error line and a null result, nothing forwarded.
    EXPECT_EQ(Extension::ToPointer(&plain), nullptr);
    // With a level in place, an empty log can only mean that the event data was refused.
    manager->Init(level);
    manager->OnMainButtonDown(plain);
    // One error from the direct conversion above, one from the manager's call.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(level->log.empty());
    manager->OnMainButtonDown(pointer);
    EXPECT_EQ(level->log, (Strings{"down"}));
}

TEST_F(InputManagerTest, InitWithoutALevelIsRefused) {
    LogCapture log;
    manager->Init(nullptr);
    EXPECT_FALSE(manager->initialized());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
