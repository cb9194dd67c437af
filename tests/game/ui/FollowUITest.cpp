// HUD elements over world objects: the per-frame blend at any frame rate, the shrinking with
// distance, the jump on enable, a camera on the followed point; billboards.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/ui/Billboard.h"
#include "game/ui/VacbotPowerGauge.h"
#include "game/ui/PositionUtil.h"
#include "game/ui/HudFixture.h"

using namespace Engine;
using Dustdash::UI::VacbotPowerGauge;
using Dustdash::Util::PositionUtil;

namespace {

// Checks a gauge that keeps its place on the canvas beside a world object. Each FollowTest case
// moves the target, the element or the screen, lets the gauge jump by switching it off and on or
// blend over counted frames, and compares where it ends with Goal(), which repeats the placement
// sum independently. The billboard case has a fixture of its own, so no gauge is there when the
// camera is destroyed.
constexpr const char* kGauge = R"({
    "name": "Gauge",
    "components": [
        {"type": "RectTransform", "sizeDelta": [100, 50]},
        {"type": "VacbotPowerGauge", "_offsetPosition": [0, 100], "_referenceDistance": 10}
    ]
})";

class FollowTest : public Testing::HudTest {
protected:
    // The base SetUp comes first because it makes the camera and the canvas that Build hangs the
    // gauge under. The target is only handed over after the build, so tests call Reenable() to get
    // a jump with a target in place.
    void SetUp() override {
        HudTest::SetUp();
        target = GameObject::Create("Vacbot")->transform();
        target->SetPosition(Vector3{0.f, 0.f, 10.f});
        gauge = Build(kGauge)->GetComponent<VacbotPowerGauge>();
        gauge->SetFollowTransform(target);
    }
    // Where the element settles: the projected point plus the offset scaled by distance.
    Vector3 Goal() const {
        const Vector2 s =
            PositionUtil::WorldPositionToCanvasOverlayWorldPosition(camera, target->position());
        // The 10 must match _referenceDistance in kGauge: at distance 10 the offset is the full
        // 100, at 20 it is 50. The sum leaves out the canvas scale, so it holds only at the
        // reference resolution, and a target on the camera would divide by zero.
        const float k = 10.f / glm::length(target->position() - camera->transform()->position());
        return Vector3{s.x, s.y + 100.f * k, 0.f};
    }
    void Reenable() {
        gauge->gameObject()->SetActive(false);
        gauge->gameObject()->SetActive(true);
    }
    Vector3 Position() const { return gauge->transform()->position(); }

    Transform* target = nullptr;
    VacbotPowerGauge* gauge = nullptr;
};

TEST_F(FollowTest, EnablingJumpsOntoTheTargetAndDisablingStopsTheUpdates) {
    // Starting far off tells a jump from a blend: one blended frame would still leave hundreds of
    // pixels to go.
    gauge->transform()->SetPosition(Vector3{-500.f, -500.f, 0.f});
    Reenable();
    EXPECT_NEAR(glm::length(Position() - Goal()), 0.f, 1e-3f);
    Frames(1);
    EXPECT_NEAR(glm::length(Position() - Goal()), 0.f, 1e-3f);

    gauge->gameObject()->SetActive(false);
    // Compared exactly afterwards, since a disabled gauge must not be written to at all.
    const Vector3 parked = Position();
    target->SetPosition(Vector3{3.f, 1.f, 12.f});
    Frames(5);
    EXPECT_EQ(Position(), parked);

    // The target is now about 12.4 from the camera, so the jump must also use a fresh distance:
    // the offset shrinks to about 80.6.
    Reenable();
    EXPECT_NEAR(glm::length(Position() - Goal()), 0.f, 1e-3f);
}

TEST_F(FollowTest, EachFrameClosesHalfTheGapPerSixtiethOfASecond) {
    struct Case {
        double frame;
        float closed;
    };
    // The share closed is 1 - 0.5^(frame * 60): a 1/30 s frame halves the gap twice and closes
    // 0.75, a 1/120 s frame closes 1 - sqrt(0.5), about 0.29289.
    for (const Case c :
         {Case{1.0 / 30.0, 0.75f}, Case{1.0 / 60.0, 0.5f}, Case{1.0 / 120.0, 0.29289f}}) {
        SCOPED_TRACE(c.frame);
        runtime->SetFixedFrameTime(c.frame);
        Reenable();
        const Vector3 goal = Goal();
        // Displaced after Reenable(), whose jump would otherwise undo it. With the target at rest
        // the 200 px gap shrinks only by the blend: 150 px are closed in a 1/30 s frame, 100 px in
        // a 1/60 s one.
        gauge->transform()->SetPosition(goal + Vector3{200.f, 0.f, 0.f});
        Frames(1);
        EXPECT_NEAR(200.f - (Position().x - goal.x), 200.f * c.closed, 0.05f);
    }
}

// The offset is in the canvas's units: on a screen half the reference size the element and its
// distance from the followed point both halve, so it stays beside it on every phone.
TEST_F(FollowTest, TheOffsetScalesWithTheCanvasAsTheElementDoes) {
    for (const auto& [w, h] : {std::pair{1080, 1920}, std::pair{540, 960}, std::pair{1620, 2880}}) {
        SCOPED_TRACE(w);
        Screen::SetSize(w, h);
        // The canvas needs a frame to take up the new screen size before its scale is read.
        Frames(1);
        const float units = canvas->scaleFactor();
        ASSERT_NEAR(units, w / 1080.f, 1e-5f);
        Reenable();
        const Vector2 s =
            PositionUtil::WorldPositionToCanvasOverlayWorldPosition(camera, target->position());
        // The target stays at the reference distance, so only the canvas scale acts: 50 px at
        // width 540, 150 px at 1620.
        EXPECT_NEAR(Position().y - s.y, 100.f * units, 1e-3f);
    }
    // The screen size is static state, so it is put back for whatever runs next in this process.
    Screen::SetSize(1080, 1920);
}

TEST_F(FollowTest, TwiceTheDistanceHalvesScaleAndOffset) {
    Reenable();
    const Vector3 near = Position();
    EXPECT_FLOAT_EQ(gauge->transform()->localScale().x, 1.f);
    // The target lies on the camera's axis and projects to mid-screen, so what is left above half
    // the height is the offset alone.
    EXPECT_NEAR(near.y - Screen::height() / 2.f, 100.f, 1e-3f);

    target->SetPosition(Vector3{0.f, 0.f, 20.f});
    Reenable();
    EXPECT_FLOAT_EQ(gauge->transform()->localScale().x, 0.5f);
    EXPECT_NEAR(Position().y - Screen::height() / 2.f, 50.f, 1e-3f);
}

TEST_F(FollowTest, ACameraOnTheFollowedPointLeavesTheElementAsItWas) {
    Reenable();
    const Vector3 before = Position();
    const Vector3 scale = gauge->transform()->localScale();
    // At distance zero the 10 / distance ratio has no value. Both paths must then keep the old
    // placement: the per-frame update first, then the jump on enable.
    target->SetPosition(camera->transform()->position());
    Frames(2);
    Reenable();
    EXPECT_EQ(Position(), before);
    EXPECT_EQ(gauge->transform()->localScale(), scale);
}

TEST_F(FollowTest, SwitchingTheTargetWhileFollowingTakesEffectAtTheNextUpdate) {
    Reenable();
    Transform* other = GameObject::Create("Other")->transform();
    other->SetPosition(Vector3{2.f, 0.f, 10.f});
    gauge->SetFollowTransform(other);
    Frames(40);
    // Goal() reads the member, so it has to name the new target too. Forty halvings at 1/60 s
    // shrink even a thousand pixels far below the tolerance.
    target = other;
    EXPECT_NEAR(glm::length(Position() - Goal()), 0.f, 1e-2f);
}

class BillboardTest : public Testing::HudTest {};

TEST_F(BillboardTest, FacesAwayFromItsCameraAndFindsANewOneWhenItIsGone) {
    camera->transform()->SetPosition(Vector3{0.f, 0.f, -10.f});
    auto* label = GameObject::Create("Label");
    label->AddComponent<Dustdash::Util::Billboard>();
    label->transform()->SetPosition(Vector3{5.f, 0.f, 0.f});
    Frames(1);
    // The label is off the camera's axis: the direction is about (0.45, 0, 0.89), so merely
    // copying the camera's own +z heading would give a dot product near 0.89 and fail.
    const Vector3 away =
        glm::normalize(label->transform()->position() - camera->transform()->position());
    EXPECT_NEAR(glm::dot(label->transform()->forward(), away), 1.f, 1e-4f);

    const Quaternion kept = label->transform()->rotation();
    // Destroyed at once, not at the end of a frame, so the billboard's next update already finds
    // its camera gone.
    Object::DestroyImmediate(camera->gameObject());
    auto* next = GameObject::Create("Next Camera")->AddComponent<Camera>();
    next->transform()->SetPosition(Vector3{5.f, 10.f, 0.f});
    // The up hint is Forward because the usual up axis would be parallel to a straight-down view.
    next->transform()->SetRotation(Math::LookRotation(Vector3{0.f, -1.f, 0.f}, Math::Forward));
    Frames(1);
    // The loss costs one frame: the first update leaves the rotation alone, and the second turns
    // the label by the new camera, which stands right above it.
    EXPECT_EQ(label->transform()->rotation(), kept);
    Frames(1);
    EXPECT_NEAR(glm::dot(label->transform()->forward(), Vector3{0.f, -1.f, 0.f}), 1.f, 1e-4f);
}

}  // namespace
