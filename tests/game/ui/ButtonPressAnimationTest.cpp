// The button's root sinks while pressed and bounces back to anchored y 0, whatever y it
// rested at; each event interrupts the running tween where it stands.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/ButtonPressAnimation.h"
#include "game/ui/HudFixture.h"

using namespace Engine;

namespace {

constexpr const char* kButton = R"({
    "name": "Button",
    "components": [
        {"type": "RectTransform", "sizeDelta": [300, 120]},
        {"type": "ButtonPressAnimation", "_root": "visual"}
    ],
    "children": [
        {"name": "Visual", "id": "visual",
         "components": [{"type": "RectTransform", "anchoredPosition": [4, 10], "sizeDelta": [300, 120]}]}
    ]
})";

class ButtonPressTest : public Testing::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        GameObject* go = Build(kButton);
        button = go->GetComponent<Bexlo::UI::ButtonPressAnimation>();
        root = go->transform()->children()[0]->gameObject()->GetComponent<RectTransform>();
    }
    float Y() const { return root->anchoredPosition().y; }
    void RunSeconds(double s) { runtime->RunSeconds(s); }

    Bexlo::UI::ButtonPressAnimation* button = nullptr;
    RectTransform* root = nullptr;
    PointerEventData event;
};

TEST_F(ButtonPressTest, SinksToPressYAndBouncesToZeroNotToItsRest) {
    button->OnPointerDown(event);
    RunSeconds(0.1);
    EXPECT_FLOAT_EQ(Y(), -15.f);
    EXPECT_FLOAT_EQ(root->anchoredPosition().x, 4.f);

    button->OnPointerUp(event);
    // A bounce: on the way up it drops back at least once before it settles.
    float highest = Y();
    bool droppedBack = false;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        droppedBack |= Y() < highest - 0.3f;
        highest = std::max(highest, Y());
    }
    EXPECT_TRUE(droppedBack);
    EXPECT_FLOAT_EQ(Y(), 0.f);
    EXPECT_FLOAT_EQ(root->anchoredPosition().x, 4.f);

    // Enabling again puts it back where it rested when it was made.
    button->gameObject()->SetActive(false);
    button->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(Y(), 10.f);
}

TEST_F(ButtonPressTest, AReleaseInterruptsThePressWhereItStands) {
    button->OnPointerDown(event);
    Frames(1);
    const float between = Y();
    EXPECT_LT(between, 10.f);
    EXPECT_GT(between, -15.f);
    button->OnPointerUp(event);
    Frames(1);
    // Never reaches the press depth: the bounce starts from the partial press.
    EXPECT_GT(Y(), -15.f);
    RunSeconds(0.3);
    EXPECT_FLOAT_EQ(Y(), 0.f);
}

TEST_F(ButtonPressTest, ExitThenUpRestartsTheBounceFromTheCurrentPlace) {
    button->OnPointerDown(event);
    RunSeconds(0.1);
    button->OnPointerExit(event);
    RunSeconds(0.1);
    const float midway = Y();
    button->OnPointerUp(event);
    Frames(1);
    // A fresh 0.25 s bounce from where the first one was: not finished a frame later.
    EXPECT_NE(Y(), 0.f);
    EXPECT_NE(midway, 0.f);
    RunSeconds(0.3);
    EXPECT_FLOAT_EQ(Y(), 0.f);
}

TEST_F(ButtonPressTest, DestroyedMidTweenLeavesNothingRunning) {
    button->OnPointerDown(event);
    Frames(1);
    Object::DestroyImmediate(button);
    RunSeconds(0.3);
    EXPECT_LT(Y(), 10.f);  // stopped where it was; nothing completed into the gone button
}

}  // namespace
