// The game's animator controllers load from assets/Animations and pose as the game expects.
#include <gtest/gtest.h>

#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

class AnimationAssetsTest : public Testing::EngineTest {
protected:
    // Puts a controller from the source tree's assets on a fresh object. The root is set first
    // because the path is relative to it. A failed load is reported with EXPECT, as gtest's ASSERT
    // macros compile only in functions returning void.
    Animator* Load(const char* path) {
        Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
        auto controller = Resources::Load<AnimatorController>(path);
        EXPECT_TRUE(controller) << path;
        auto* a = GameObject::Create("Model")->AddComponent<Animator>();
        a->SetController(controller);
        return a;
    }
};

TEST_F(AnimationAssetsTest, LooseBatterySpinsInPlaceAndACarriedOneStandsUpright) {
    Animator* a = Load("Animations/Battery");
    Transform* t = a->transform();
    EXPECT_TRUE(a->IsInState("Spin"));
    Frames(18);  // 0.3 s: a quarter turn
    EXPECT_NEAR(t->localEulerAngles().y, 90.f, 0.5f);
    // 90 frames in all: at 1.2 s a turn, 1.5 s is 450 degrees, which reads as 90 again.
    Frames(72);  // 1.5 s: round once and a quarter more
    EXPECT_NEAR(t->localEulerAngles().y, 90.f, 0.5f);
    a->SetTrigger("stand");
    Frames(3);
    // Compares only the up direction, so any heading about the vertical axis passes.
    EXPECT_NEAR(glm::dot(t->up(), Math::Up), 1.f, 1e-4f);
    EXPECT_EQ(t->localPosition(), Vector3(0.f));
}

TEST_F(AnimationAssetsTest, GoalPickupIsSwallowedOnThePickupTrigger) {
    Animator* a = Load("Animations/GoalPickup");
    Frames(30);
    EXPECT_EQ(a->transform()->localScale(), Vector3(1.f));  // idle until triggered
    a->SetTrigger(Animator::StringToHash("Pickup"));
    // The shrinking has to be finished by now, at 60 frames a second.
    Frames(21);  // 0.35 s
    EXPECT_NEAR(a->transform()->localScale().x, 0.f, 1e-4f);
}

}  // namespace
