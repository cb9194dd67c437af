// Pointer events from the touchscreen (and the mouse under touch simulation) through the
// raycasters to the handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "UiTestScene.h"

using namespace Engine;

namespace {

// Drives pointer input end to end and records what arrives. Touch pushes one platform event and
// runs one frame, in which the event system raycasts at the pointer and calls the handlers of what
// it hit. Recorder implements the pointer and drag handlers and logs each call in order, so a test
// compares whole sequences. Watcher joins in as a raycaster and notes what each pass asked about.
struct Recorder : Component,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IPointerEnterHandler,
                  IPointerExitHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler {
    // Filled together with eligible, so the same index in both describes one event.
    std::vector<std::string> log;
    std::vector<bool> eligible;  // the click flag as each event saw it
    // Overwritten by each event, so it must be read right after the move of interest.
    Vector2 lastDelta{0.f};
    // Copies the values out during the call, because the event data goes on changing as the press
    // proceeds.
    void Note(const char* what, PointerEventData& e) {
        log.push_back(what);
        eligible.push_back(e.eligibleForClick());
        lastDelta = e.delta();
    }
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
    void OnPointerEnter(PointerEventData& e) override { Note("enter", e); }
    void OnPointerExit(PointerEventData& e) override { Note("exit", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("begin-drag", e); }
    void OnDrag(PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Note("end-drag", e); }
};

// Watches every pointer and reports nothing.
struct Watcher : BaseRaycaster {
    struct Seen {
        Vector2 position;
        bool eligible;
    };
    std::vector<Seen> seen;
    // Adds nothing to the results, so whatever lies under the pointer is still found by the other
    // raycasters.
    void Raycast(PointerEventData& e, std::vector<RaycastResult>&) override {
        seen.push_back({e.position(), e.eligibleForClick()});
    }
    Camera* eventCamera() const override { return nullptr; }
};

class EventSystemTest : public Testing::UiTest {
protected:
    // A 200 x 200 button centred at (540, 960).
    Recorder* AddButton(const char* name, Vector2 position = {0, 0}) {
        RectTransform* rt = AddRect(name, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, position, {200, 200});
        rt->gameObject()->AddComponent<Image>();
        return rt->gameObject()->AddComponent<Recorder>();
    }
    // One event per frame: a Down, Move or Up is fully handled when this returns, and the log can
    // be checked straight away.
    void Touch(PointerInput::Kind kind, float x, float y,
               PointerInput::Source source = PointerInput::Source::Touch) {
        PointerInput e;
        e.kind = kind;
        e.source = source;
        // The id stays the same from Down to Up, which ties the events into one press.
        e.id = source == PointerInput::Source::Touch ? 7 : 0;
        e.x = x;
        e.y = y;
        PlatformEvents::Push(e);
        Frames(1);
    }
    using Log = std::vector<std::string>;
};

TEST_F(EventSystemTest, PressAndReleaseOnAButtonClicks) {
    Recorder* button = AddButton("Button");
    Touch(PointerInput::Kind::Down, 540, 960);
    EXPECT_EQ(button->log, (Log{"enter", "down"}));
    Frames(3);  // held without moving: nothing new
    Touch(PointerInput::Kind::Up, 540, 960);
    // The touch is gone after the release, so the button is also left, although the finger never
    // moved off it.
    EXPECT_EQ(button->log, (Log{"enter", "down", "up", "click", "exit"}));
    // Raised at the press, still up at the release, lowered after it.
    EXPECT_EQ(button->eligible, (std::vector<bool>{true, true, true, true, false}));
    EXPECT_FALSE(EventSystem::pointerData().eligibleForClick());
}

TEST_F(EventSystemTest, PressDragReleaseDragsPastTheThreshold) {
    Recorder* button = AddButton("Button");
    Touch(PointerInput::Kind::Down, 540, 960);
    Touch(PointerInput::Kind::Move, 545, 960);  // inside the 10-pixel threshold
    EXPECT_EQ(button->log, (Log{"enter", "down"}));
    // 20 pixels from the press, past the threshold: this one move gives both begin-drag and the
    // first drag.
    Touch(PointerInput::Kind::Move, 560, 960);
    Touch(PointerInput::Kind::Move, 580, 970);
    // Measured from the previous move, not from the press: (580, 970) minus (560, 960).
    EXPECT_EQ(button->lastDelta, (Vector2{20, 10}));
    Touch(PointerInput::Kind::Up, 580, 970);
    // The release is still over the pressed button, so the drag does not cancel the click. The
    // click comes between up and end-drag.
    EXPECT_EQ(button->log, (Log{"enter", "down", "begin-drag", "drag", "drag", "up", "click",
                                "end-drag", "exit"}));
}

TEST_F(EventSystemTest, ReleaseElsewhereIsNoClickAndTheButtonIsLeft) {
    Recorder* button = AddButton("Button");
    // Spans y from 1260 to 1460, clear of the first button, which ends at 1060.
    Recorder* other = AddButton("Other", {0, 400});
    Touch(PointerInput::Kind::Down, 540, 960);
    // The exit is reported before the drag begins, and the drag goes to the button that was
    // pressed, not to the one now under the finger.
    Touch(PointerInput::Kind::Move, 540, 1360);  // onto the other button
    Touch(PointerInput::Kind::Up, 540, 1360);
    // The press ends on the button it began on, without a click; the other one was only
    // passed over.
    EXPECT_EQ(button->log, (Log{"enter", "down", "exit", "begin-drag", "drag", "up", "end-drag"}));
    EXPECT_EQ(other->log, (Log{"enter", "exit"}));
}

TEST_F(EventSystemTest, TopmostRaycastTargetTakesThePress) {
    Recorder* below = AddButton("Below");
    Recorder* above = AddButton("Above");  // later sibling: drawn on top
    Touch(PointerInput::Kind::Down, 540, 960);
    Touch(PointerInput::Kind::Up, 540, 960);
    // Five events make a full click: enter, down, up, click, exit.
    EXPECT_EQ(above->log.size(), 5u);
    EXPECT_TRUE(below->log.empty());

    // Not a raycast target: presses go through it. Invisible but a target: presses land.
    above->GetComponent<Image>()->SetRaycastTarget(false);
    // Zero alpha as well as black, so the button cannot be seen.
    below->GetComponent<Image>()->SetColor(Color{0.f});
    Touch(PointerInput::Kind::Down, 540, 960);
    Touch(PointerInput::Kind::Up, 540, 960);
    EXPECT_EQ(below->log, (Log{"enter", "down", "up", "click", "exit"}));
    // Outside every button: nothing.
    Touch(PointerInput::Kind::Down, 100, 100);
    Touch(PointerInput::Kind::Up, 100, 100);
    // Still the five events of the earlier click.
    EXPECT_EQ(below->log.size(), 5u);
}

TEST_F(EventSystemTest, CustomRaycasterSeesEveryPointerAndBlocksNothing) {
    Recorder* button = AddButton("Button");
    auto* watcher = GameObject::Create("Watcher")->AddComponent<Watcher>();
    Frames(2);
    EXPECT_TRUE(watcher->seen.empty());  // no pointer, nothing to ask about
    Touch(PointerInput::Kind::Down, 540, 960);
    // A held pointer is raycast again even without new input, which gives the second entry in
    // seen.
    Frames(1);                                  // held
    Touch(PointerInput::Kind::Move, 560, 980);  // moved
    Touch(PointerInput::Kind::Up, 560, 980);
    Frames(2);
    // One pass each for down, held, move and up; the two frames after the release add none.
    ASSERT_EQ(watcher->seen.size(), 4u);
    EXPECT_EQ(watcher->seen[0].position, (Vector2{540, 960}));
    EXPECT_EQ(watcher->seen[2].position, (Vector2{560, 980}));
    // Asked before the press is handled, so the flag rises from the next pass on.
    EXPECT_FALSE(watcher->seen[0].eligible);
    EXPECT_TRUE(watcher->seen[1].eligible);
    // The release pass is also asked before the event is handled, so the flag is still up.
    EXPECT_TRUE(watcher->seen[3].eligible);
    // The move covers about 28 pixels, enough to start a drag, and the watcher in between has not
    // kept any event from the button.
    EXPECT_EQ(button->log,
              (Log{"enter", "down", "begin-drag", "drag", "up", "click", "end-drag", "exit"}));
}

TEST_F(EventSystemTest, MouseActsAsATouchUnderSimulation) {
    Recorder* button = AddButton("Button");
    // Must be on before the first mouse event is pushed, for the press to be taken as a touch.
    InputSystem::SetTouchSimulation(true);
    Touch(PointerInput::Kind::Down, 540, 960, PointerInput::Source::Mouse);
    Touch(PointerInput::Kind::Up, 540, 960, PointerInput::Source::Mouse);
    EXPECT_EQ(button->log, (Log{"enter", "down", "up", "click", "exit"}));
}

TEST_F(EventSystemTest, DragThresholdComesFromTheSceneEventSystem) {
    // An EventSystem component in the scene replaces the 10-pixel threshold the other tests run
    // with.
    GameObject::Create("EventSystem")->AddComponent<EventSystem>()->SetPixelDragThreshold(50);
    Recorder* button = AddButton("Button");
    Touch(PointerInput::Kind::Down, 540, 960);
    // 30 pixels from the press would start a drag at the usual threshold, but not at 50.
    Touch(PointerInput::Kind::Move, 570, 960);
    EXPECT_EQ(button->log, (Log{"enter", "down"}));
    // Now 60 pixels from the press, though just 30 from the last move: the distance is counted
    // from where the press began.
    Touch(PointerInput::Kind::Move, 600, 960);
    EXPECT_EQ(button->log.back(), "drag");
    Touch(PointerInput::Kind::Up, 600, 960);
}

TEST_F(EventSystemTest, HandlerDestroyingItsButtonEndsThePressQuietly) {
    // Destroys its own object while the event system is still delivering the press to it.
    struct Closer : Component, IPointerDownHandler {
        void OnPointerDown(PointerEventData&) override { Object::Destroy(gameObject()); }
    };
    RectTransform* rt = AddRect("Close", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100});
    rt->gameObject()->AddComponent<Image>();
    rt->gameObject()->AddComponent<Closer>();
    Touch(PointerInput::Kind::Down, 540, 960);
    // The rest of the press goes on with its target destroyed; the move is also long enough to
    // start a drag, which has no object left to receive it.
    Touch(PointerInput::Kind::Move, 600, 1000);
    Touch(PointerInput::Kind::Up, 600, 1000);
    // Nothing may still count as being under the pointer, neither the destroyed button nor the
    // lifted touch.
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

}  // namespace
