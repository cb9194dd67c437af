// Screen points to rect-local points, for overlay canvases and for rects seen by a camera.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/RectTransformUtility.h"
#include "UiTestScene.h"

using namespace Engine;

namespace {

class RectTransformUtilityTest : public Testing::UiTest {};

TEST_F(RectTransformUtilityTest, OverlayPointsAreRelativeToThePivot) {
    RectTransform* rt = AddRect("Panel", {0, 0}, {0, 0}, {0, 0}, {100, 200}, {300, 100});
    struct Case {
        Vector2 screen, local;
        bool inside;
    };
    const Case cases[] = {
        {{100, 200}, {0, 0}, true},     {{250, 250}, {150, 50}, true},
        {{400, 300}, {300, 100}, true},  // the far corner counts
        {{99, 250}, {-1, 50}, false},   {{250, 301}, {150, 101}, false},
    };
    for (const Case& c : cases) {
        Vector2 local{-999.f};
        ASSERT_TRUE(
            RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, c.screen, nullptr, local));
        EXPECT_NEAR(local.x, c.local.x, 1e-3f);
        EXPECT_NEAR(local.y, c.local.y, 1e-3f);
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(rt, c.screen), c.inside);
    }
    // A scaled canvas: local units are reference units, twice the pixels on this screen.
    Screen::SetSize(540, 960);
    Frames(1);
    Vector2 local;
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {125, 150}, nullptr, local));
    // The rect's corner is at (50, 100) pixels now.
    EXPECT_NEAR(local.x, 150.f, 1e-3f);
    EXPECT_NEAR(local.y, 100.f, 1e-3f);
}

TEST_F(RectTransformUtilityTest, CameraPointsHitTheRectsPlaneOrFail) {
    auto* camGo = GameObject::Create("Camera");
    camGo->transform()->SetPosition({0, 0, -10});
    auto* camera = camGo->AddComponent<Camera>();
    // A world-space board of 4 x 2 units at the origin, facing the camera.
    auto* board = GameObject::Create("Board")->AddComponent<RectTransform>();
    board->SetSizeDelta({4, 2});
    const Vector2 centre{Screen::width() * 0.5f, Screen::height() * 0.5f};

    Vector2 local{-1.f};
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(board, centre, camera, local));
    EXPECT_NEAR(local.x, 0.f, 1e-4f);
    EXPECT_NEAR(local.y, 0.f, 1e-4f);
    const Vector3 right = camera->WorldToScreenPoint({1.5f, 0.5f, 0.f});
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(board, {right.x, right.y},
                                                                         camera, local));
    EXPECT_NEAR(local.x, 1.5f, 1e-3f);
    EXPECT_NEAR(local.y, 0.5f, 1e-3f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(board, centre, camera));

    // Seen edge-on, or behind the camera: no point, and `local` is left alone.
    board->transform()->SetRotation(Math::Euler(0, 90, 0));
    local = {7, 7};
    EXPECT_FALSE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(board, centre, camera, local));
    EXPECT_EQ(local, (Vector2{7, 7}));
    board->transform()->SetRotation(Math::Identity);
    board->transform()->SetPosition({0, 0, -20});
    EXPECT_FALSE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(board, centre, camera, local));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(board, centre, camera));
}

}  // namespace
