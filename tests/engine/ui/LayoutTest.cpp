// Canvas scaling, anchors and pivots over screen sizes; layout groups and size fitters.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/assets/Application.h"
#include "engine/core/Screen.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "UiTestScene.h"

using namespace Engine;

namespace {

class LayoutTest : public Testing::UiTest {};

// Half width, half height (the scaler's default), or by the smaller ratio (Expand: the whole
// reference layout stays on screen) or the larger (Shrink: the reference fills the screen);
// the canvas spans the screen in each.
TEST_F(LayoutTest, ScalerFitsTheReferenceByWidthHeightOrEither) {
    using M = CanvasScaler::ScreenMatchMode;
    struct Case {
        int w, h;
        float scale;
        M mode = M::MatchWidthOrHeight;
    };
    const Case cases[] = {
        {1080, 1920, 1.f},
        {540, 960, 0.5f},
        {2160, 3840, 2.f},
        {1920, 1080, 1.f},
        {4320, 1920, 2.f},
        {1080, 3840, std::sqrt(2.f)},
        {750, 1334, 0.69466f},
        {540, 960, 0.5f, M::Expand},
        {540, 1170, 0.5f, M::Expand},
        {720, 960, 0.5f, M::Expand},
        {1920, 1080, 0.5625f, M::Expand},
        {540, 1170, 0.609375f, M::Shrink},
        {720, 960, 0.666667f, M::Shrink},
    };
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " mode " +
                     std::to_string(static_cast<int>(c.mode)));
        scaler->SetScreenMatchMode(c.mode);
        Screen::SetSize(c.w, c.h);
        Frames(1);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
        const Rect r = canvas->rectTransform()->rect();
        EXPECT_NEAR(r.width * canvas->scaleFactor(), c.w, 1e-2f);
        EXPECT_NEAR(r.height * canvas->scaleFactor(), c.h, 1e-2f);
    }
}

// A canvas fitted to the safe area spans only what the phone leaves free, at the whole
// screen's scale; its corners follow the insets as they change, world positions stay pixels.
TEST_F(LayoutTest, ASafeAreaCanvasKeepsItsEdgesOutOfTheInsets) {
    canvas->GetComponent<CanvasScaler>()->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    canvas->SetFitSafeArea(true);
    Screen::SetSize(540, 1170);
    RectTransform* corner = AddRect("Counter", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 100});
    struct Case {
        SafeInsets insets;
        Vector2 topRight;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {535, 1160}},
        {{65, 0, 47, 0}, {535, 1095}},
        {{65, 30, 47, 12}, {505, 1095}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.insets.top);
        Screen::SetSafeInsets(c.insets);
        Frames(1);
        EXPECT_NEAR(canvas->scaleFactor(), 0.5f, 1e-5f);
        const auto corners = canvas->rectTransform()->GetWorldCorners();
        EXPECT_NEAR(corners[0].x, c.insets.left, 1e-2f);
        EXPECT_NEAR(corners[0].y, c.insets.bottom, 1e-2f);
        EXPECT_NEAR(corners[2].x, 540 - c.insets.right, 1e-2f);
        EXPECT_NEAR(corners[2].y, 1170 - c.insets.top, 1e-2f);
        const auto at = corner->GetWorldCorners();
        EXPECT_NEAR(at[2].x, c.topRight.x, 1e-2f);
        EXPECT_NEAR(at[2].y, c.topRight.y, 1e-2f);
    }
}

// World corners are screen pixels, whatever the screen: anchors, pivot and size are in
// reference units.
TEST_F(LayoutTest, WorldCornersAreScreenPixelsForAnchorsAndPivots) {
    struct Case {
        int w, h;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        Vector2 bottomLeft, topRight;
    };
    const Case cases[] = {
        // centred
        {1080,
         1920,
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {200, 100},
         {440, 910},
         {640, 1010}},
        {540, 960, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {220, 455}, {320, 505}},
        // top-right corner, inset
        {1080, 1920, {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 100}, {870, 1800}, {1070, 1900}},
        {540, 960, {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 100}, {435, 900}, {535, 950}},
        // bottom-left on a landscape screen
        {1920, 1080, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20}, {110, 70}},
        // stretched both ways with a margin
        {1920, 1080, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -40}, {20, 20}, {1900, 1060}},
        // a bar across the top of a wide screen at scale 2
        {4320, 1920, {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 100}, {0, 1720}, {4320, 1920}},
        // bottom-centre at scale 2
        {2160, 3840, {.5f, 0}, {.5f, 0}, {.5f, 0}, {0, 100}, {300, 80}, {780, 200}, {1380, 360}},
        // pivot at the top-left corner
        {1080, 1920, {.5f, .5f}, {.5f, .5f}, {0, 1}, {0, 0}, {100, 100}, {540, 860}, {640, 960}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " pivot " +
                     std::to_string(c.pivot.x) + "," + std::to_string(c.pivot.y));
        Screen::SetSize(c.w, c.h);
        Frames(1);
        RectTransform* rt =
            AddRect("Element", c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
        const auto corners = rt->GetWorldCorners();
        EXPECT_NEAR(corners[0].x, c.bottomLeft.x, 1e-2f);
        EXPECT_NEAR(corners[0].y, c.bottomLeft.y, 1e-2f);
        EXPECT_NEAR(corners[2].x, c.topRight.x, 1e-2f);
        EXPECT_NEAR(corners[2].y, c.topRight.y, 1e-2f);
        // The pivot's world position is its screen position too.
        const Vector3 p = rt->transform()->position();
        EXPECT_NEAR(p.x, c.bottomLeft.x + (c.topRight.x - c.bottomLeft.x) * c.pivot.x, 1e-2f);
        EXPECT_NEAR(p.y, c.bottomLeft.y + (c.topRight.y - c.bottomLeft.y) * c.pivot.y, 1e-2f);
        Object::DestroyImmediate(rt->gameObject());
    }
}

TEST_F(LayoutTest, AnchoredElementsFollowAScreenResizeAndNestedStretch) {
    RectTransform* panel = AddRect("Panel", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-100, -100});
    RectTransform* badge =
        AddRect("Badge", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}, panel->transform());
    EXPECT_EQ(badge->anchoredPosition(), (Vector2{-5, -5}));
    Screen::SetSize(540, 960);
    Frames(1);
    // The panel is 980 x 1820 units inset 50; the badge stays at its top-right corner.
    const auto corners = badge->GetWorldCorners();
    EXPECT_NEAR(corners[2].x, (1080 - 50 - 5) * 0.5f, 1e-2f);
    EXPECT_NEAR(corners[2].y, (1920 - 50 - 5) * 0.5f, 1e-2f);
    EXPECT_EQ(badge->anchoredPosition(), (Vector2{-5, -5}));
    EXPECT_NEAR(panel->rect().width, 980.f, 1e-3f);
}

TEST_F(LayoutTest, MovingTheTransformMovesTheAnchoredPosition) {
    RectTransform* popup = AddRect("Popup", {1, 0}, {1, 0}, {.5f, .5f}, {0, 0}, {80, 40});
    popup->transform()->SetPosition({300.f, 700.f, 0.f});
    // Anchored at the bottom-right corner (1080, 0) of the canvas, in pixels at scale 1.
    EXPECT_NEAR(popup->anchoredPosition().x, 300.f - 1080.f, 1e-3f);
    EXPECT_NEAR(popup->anchoredPosition().y, 700.f, 1e-3f);
    popup->SetPivot({0, 0});  // the anchored position stays; the rect moves
    EXPECT_NEAR(popup->GetWorldCorners()[0].x, 300.f, 1e-3f);
}

class CounterLayoutTest : public Testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
        counter = AddRect("Counter", {0, 1}, {0, 1}, {0, 1}, {20, -20}, {10, 80});
        group = counter->gameObject()->AddComponent<HorizontalLayoutGroup>();
        group->SetPadding({10, 15, 5, 5});
        group->SetSpacing(8);
        group->SetChildForceExpandWidth(false);
        group->SetChildControlHeight(false);
        group->SetChildAlignment(TextAnchor::MiddleLeft);
        auto* fitter = counter->gameObject()->AddComponent<ContentSizeFitter>();
        fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
        icon = AddRect("Icon", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {60, 60},
                       counter->transform());
        icon->gameObject()->AddComponent<Image>();
        auto* e = icon->gameObject()->AddComponent<LayoutElement>();
        e->SetPreferredWidth(60);
        e->SetPreferredHeight(60);
        label = AddRect("Amount", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {10, 10},
                        counter->transform());
        text = label->gameObject()->AddComponent<Text>();
        text->SetFontSize(50);
        ASSERT_TRUE(text->font());
    }
    RectTransform *counter = nullptr, *icon = nullptr, *label = nullptr;
    HorizontalLayoutGroup* group = nullptr;
    Text* text = nullptr;
};

TEST_F(CounterLayoutTest, ForcedRebuildFitsTheNewTextWithinTheSameFrame) {
    text->SetText("1");
    LayoutRebuilder::ForceRebuildLayoutImmediate(counter);
    const float narrow = counter->rect().width;
    const float oneDigit = text->preferredWidth();
    EXPECT_GT(oneDigit, 0.f);
    EXPECT_NEAR(narrow, 10 + 60 + 8 + oneDigit + 15, 1e-3f);

    text->SetText("1234567");
    LayoutRebuilder::ForceRebuildLayoutImmediate(counter);
    const float sevenDigits = text->preferredWidth();
    EXPECT_GT(sevenDigits, 5 * oneDigit);
    EXPECT_NEAR(counter->rect().width, 10 + 60 + 8 + sevenDigits + 15, 1e-3f);
    // Children in a row from the left padding, centred on the counter's height.
    const Vector3 origin = counter->GetWorldCorners()[0];
    EXPECT_NEAR(icon->GetWorldCorners()[0].x - origin.x, 10.f, 1e-3f);
    EXPECT_NEAR(label->GetWorldCorners()[0].x - origin.x, 10.f + 60.f + 8.f, 1e-3f);
    EXPECT_NEAR(label->rect().width, sevenDigits, 1e-3f);
    EXPECT_NEAR(icon->GetWorldCorners()[0].y - origin.y, 10.f, 1e-3f);  // (80 - 60) / 2
}

TEST_F(CounterLayoutTest, ChangedTextIsLaidOutBeforeTheFrameEnds) {
    text->SetText("12");
    Frames(1);
    const float before = counter->rect().width;
    text->SetText("1200000");
    Frames(1);
    EXPECT_NEAR(counter->rect().width, 10 + 60 + 8 + text->preferredWidth() + 15, 1e-3f);
    EXPECT_GT(counter->rect().width, before);
    // A hidden child leaves the row.
    icon->gameObject()->SetActive(false);
    Frames(1);
    EXPECT_NEAR(counter->rect().width, 10 + text->preferredWidth() + 15, 1e-3f);
}

}  // namespace
