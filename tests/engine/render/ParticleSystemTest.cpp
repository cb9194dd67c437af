// Particle bursts: the fixed pool, the simulation, headless runs, and the instanced draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "support/EngineFixture.h"
#include "support/OffscreenFixture.h"

using namespace Engine;

namespace {

// Checks particle bursts two ways: by stepping the simulation by hand, and by rendering offscreen
// frames whose counters and pixels are read back. Both helpers below serve every test: one makes a
// system with a fixed number of slots, the other a still, long-lived burst that a test then
// changes field by field. Whether particles are drawn at all is a static switch shared by all
// systems, so the pool fixture turns it on and off around each test, and the headless test relies
// on finding it off.
ParticleSystem* MakeSystem(int capacity) {
    auto* ps = GameObject::Create("particles")->AddComponent<ParticleSystem>();
    ps->SetCapacity(capacity);
    return ps;
}

// Speed 0 leaves gravity to move the particles, so a test that also sets gravity to 0 knows
// exactly where they are.
ParticleSystem::Burst BurstAt(const Vector3& at, int count, const Color& color) {
    ParticleSystem::Burst b;
    b.position = at;
    b.count = count;
    b.color = b.color2 = color;
    b.speed = 0.f;
    b.lifetime = 10.f;
    b.size = 1.f;
    return b;
}

// Simulation only: a renderer is declared present by hand and absent again after.
class ParticlePoolTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ParticleSystem::SetDrawn(true);
    }
    void TearDown() override {
        // The switch outlives the fixture; left on, it would fail the headless test's first
        // assertion in the same process.
        ParticleSystem::SetDrawn(false);
        EngineTest::TearDown();
    }
};

TEST_F(ParticlePoolTest, AFullPoolGivesUpItsOldestAndExpiredParticlesLeave) {
    ParticleSystem* ps = MakeSystem(8);
    auto b = BurstAt({0, 0, 0}, 5, Color(1.f));
    b.lifetime = 0.2f;  // 0.14 .. 0.26 s
    ps->Emit(b);
    b.lifetime = 10.f;
    b.position = {5, 0, 0};
    ps->Emit(b);  // 10 asked of 8 slots
    // Three of the second burst take the free slots and two overwrite the oldest, leaving 3
    // short-lived and 5 long-lived particles.
    EXPECT_EQ(ps->liveCount(), 8);
    ps->SetGravity(0.f);
    ps->Simulate(0.3f);
    // The short-lived ones of the first burst that were not overwritten are gone; all of the
    // second burst lives on.
    EXPECT_EQ(ps->liveCount(), 5);
    // Live particles are packed at the front of the array, so the indices below liveCount() cover
    // them all.
    for (int i = 0; i < ps->liveCount(); ++i) EXPECT_FLOAT_EQ(ps->particles()[i].position.x, 5.f);
    // The range 0.14 to 0.26 is 0.7 to 1.3 times the 0.2 asked, so 10 s becomes 7 to 13 s, which
    // this step outlasts.
    ps->Simulate(20.f);
    EXPECT_EQ(ps->liveCount(), 0);
}

TEST_F(ParticlePoolTest, ParticlesFlyOutThenFallAndSlowDown) {
    ParticleSystem* ps = MakeSystem(64);
    auto b = BurstAt({0, 1, 0}, 32, Color(1.f));
    b.speed = 5.f;
    b.upward = 1.f;  // straight up
    ps->Emit(b);
    std::vector<float> heights;
    for (int step = 0; step < 60; ++step) {
        ps->Simulate(1.f / 30.f);
        // Index 0 stays the same particle because none expires in these 2 seconds.
        heights.push_back(ps->particles()[0].position.y);
    }
    const float top = *std::max_element(heights.begin(), heights.end());
    EXPECT_GT(top, 1.5f) << "it rose first";
    EXPECT_LT(heights.back(), top - 0.5f) << "then gravity brought it down";
    for (int i = 0; i < ps->liveCount(); ++i) {
        EXPECT_NEAR(ps->particles()[i].position.x, 0.f, 0.05f);
        EXPECT_NEAR(ps->particles()[i].position.z, 0.f, 0.05f);
    }
}

TEST(ParticleHeadless, BurstsAreIgnoredWhenNothingDrawsThem) {
    Runtime runtime;
    ASSERT_FALSE(ParticleSystem::drawn());
    ParticleSystem* ps = MakeSystem(16);
    ps->Emit(BurstAt({0, 0, 0}, 10, Color(1.f)));
    EXPECT_EQ(ps->liveCount(), 0);
}

class ParticleRenderTest : public Testing::OffscreenTest {
protected:
    Camera* MakeCamera() {
        auto* go = GameObject::Create("camera");
        go->transform()->SetPosition({0, 0, -10});
        go->transform()->LookAt({0, 0, 0});
        auto* cam = go->AddComponent<Camera>();
        cam->SetClearFlags(CameraClearFlags::SolidColor);
        cam->SetClearColor(Color(0.f, 0.f, 0.f, 1.f));
        return cam;
    }
    // The frame's colour `dx` pixels right of the centre.
    Color Centre(int dx = 0) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(window.ReadPixels(rgba, w, h));
        // Four bytes per pixel, rows of w pixels; the cast makes the index arithmetic run in
        // size_t.
        const uint8_t* p = &rgba[(static_cast<size_t>(h / 2) * w + w / 2 + dx) * 4];
        return Color(p[0], p[1], p[2], 255) / 255.f;
    }
};

TEST_F(ParticleRenderTest, LiveParticlesOfEverySystemAreDrawnInOneCallWithinTheCullingMask) {
    if (IsSkipped()) return;
    ASSERT_TRUE(ParticleSystem::drawn());
    Camera* cam = MakeCamera();
    ParticleSystem* red = MakeSystem(32);
    ParticleSystem* confetti = MakeSystem(32);
    confetti->SetConfetti(true);
    red->SetGravity(0.f);
    confetti->SetGravity(0.f);
    Frames(1);
    // Taken with no live particles, so the one extra call below must carry both systems.
    const int idleCalls = GLRenderer::instance()->stats().drawCalls;

    red->Emit(BurstAt({0, 0, 0}, 12, Color(1.f, 0.f, 0.f, 1.f)));
    confetti->Emit(BurstAt({3, 0, 0}, 5, Color(0.f, 1.f, 0.f, 1.f)));
    Frames(1);
    const RenderStats& stats = GLRenderer::instance()->stats();
    EXPECT_EQ(stats.particles, 17);
    EXPECT_EQ(stats.drawCalls, idleCalls + 1);
    // A spark is white-hot in the middle and its own colour around it.
    EXPECT_GT(Centre().r, 0.8f);
    const Color rim = Centre(12);
    EXPECT_GT(rim.r, 0.5f) << "a red spark at the centre";
    EXPECT_LT(rim.g, rim.r * 0.6f);

    red->gameObject()->SetLayer(8);
    // Clearing bit 8 hides the red system's layer, which leaves the 5 confetti pieces and a black
    // centre.
    cam->SetCullingMask(~(1 << 8));
    Frames(1);
    EXPECT_EQ(GLRenderer::instance()->stats().particles, 5);
    EXPECT_LT(Centre().r, 0.1f);
}

}  // namespace
