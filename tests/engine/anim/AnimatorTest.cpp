// The animator: triggers switch states, clips pose the object and its children over time.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Animator.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// Idle has no clip. Spin turns Body at an even 180 degrees a second and loops each second.
// Swallow's clip is one second long but runs at speed 2, so it ends after half a second. A curve's
// "path" leads from the animator's object down to a descendant; without one the curve moves the
// object itself.
constexpr const char* kController = R"({
  "defaultState": "Idle",
  "states": [
    {"name": "Idle"},
    {"name": "Spin", "clip": {"loop": true, "curves": [
      {"path": "Body", "property": "localRotation",
       "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.5, "v": [0, 90, 0]}, {"t": 1, "v": [0, 180, 0]}]}]}},
    {"name": "Swallow", "speed": 2, "clip": {"curves": [
      {"property": "localScale", "keys": [{"t": 0, "v": [1, 1, 1]}, {"t": 1, "v": [0, 0, 0]}]},
      {"path": "Body/Lid", "property": "localPosition",
       "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 2, 4]}]}]}}
  ],
  "transitions": [
    {"from": "Idle", "trigger": "spin", "to": "Spin"},
    {"from": "Any", "trigger": "Pickup", "to": "Swallow"}
  ]
})";

// Builds Pickup with child Body and grandchild Lid. The names must match the paths "Body" and
// "Body/Lid" in kController, or the curves have nothing to move.
class AnimatorTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string error;
        controller = AnimatorController::FromJson(kController, "Animations/Test", error);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with the
        // pointers below still null.
        ASSERT_TRUE(controller) << error;
        root = GameObject::Create("Pickup");
        body = GameObject::Create("Body", root->transform())->transform();
        lid = GameObject::Create("Lid", body)->transform();
        animator = root->AddComponent<Animator>();
        animator->SetController(controller);
    }
    std::shared_ptr<AnimatorController> controller;
    GameObject* root = nullptr;
    Transform* body = nullptr;
    Transform* lid = nullptr;
    Animator* animator = nullptr;
};

// Compares component by component, so angles must match as numbers: 0 and 360 count as different.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST_F(AnimatorTest, TriggerPlaysTheClipAndPosesAfterTheElapsedTime) {
    EXPECT_TRUE(animator->IsInState("Idle"));
    animator->SetTrigger("spin");
    // No frame has run yet: the switch happens inside SetTrigger.
    EXPECT_TRUE(animator->IsInState("Spin"));
    Frames(15);  // 0.25 s: halfway to the first key
    ExpectNear(body->localEulerAngles(), {0, 45, 0});
    // 45 frames in all. Halfway from the key at 0.5 s to the one at 1 s lies 90 + 45 = 135
    // degrees.
    Frames(30);  // 0.75 s: between the second and third keys
    ExpectNear(body->localEulerAngles(), {0, 135, 0});
    Frames(30);  // 1.25 s: the loop has wrapped to 0.25 s
    ExpectNear(body->localEulerAngles(), {0, 45, 0});
}

TEST_F(AnimatorTest, OneShotClipHoldsItsEndPoseAndKeysNamedDescendants) {
    animator->SetTrigger(Animator::StringToHash("Pickup"));
    ExpectNear(root->transform()->localScale(), {1, 1, 1});  // posed at once at time 0
    Frames(12);                                              // 0.2 s at speed 2 = 0.4 s of clip
    // At clip time 0.4 the scale is 1 - 0.4 = 0.6, and the lid has gone 0.4 of the way to (0, 2,
    // 4).
    ExpectNear(root->transform()->localScale(), {0.6f, 0.6f, 0.6f});
    ExpectNear(lid->localPosition(), {0, 0.8f, 1.6f});
    // 72 frames make 2.4 s of clip time, well past the end at 1 s; without "loop" the last keys
    // stay in force.
    Frames(60);
    ExpectNear(root->transform()->localScale(), {0, 0, 0});
    ExpectNear(lid->localPosition(), {0, 2, 4});
}

TEST_F(AnimatorTest, UnknownOrInapplicableTriggersChangeNothing) {
    animator->SetTrigger("Pickup");
    Frames(6);
    // No frame runs between this reading and the last check, so a restart would show as a time of
    // 0.
    const float t = animator->stateTime();
    animator->SetTrigger("nothing");
    animator->SetTrigger("spin");    // only Idle has a transition on it
    animator->SetTrigger("Pickup");  // "Any" does not restart the state it is in
    EXPECT_TRUE(animator->IsInState("Swallow"));
    EXPECT_FLOAT_EQ(animator->stateTime(), t);
}

TEST_F(AnimatorTest, InactiveAnimatorDoesNotAdvance) {
    animator->SetTrigger("spin");
    root->SetActive(false);
    Frames(15);
    root->SetActive(true);
    // Read before another frame runs. Had time gone on while inactive, the 15 frames would have
    // turned Body by 45 degrees.
    ExpectNear(body->localEulerAngles(), {0, 0, 0});
}

// A controller text that must be refused, and the beginning of the error it must give.
struct BadController {
    const char* json;
    const char* message;
};
class AnimatorControllerErrors : public ::testing::TestWithParam<BadController> {};

TEST_P(AnimatorControllerErrors, NameTheFileAndTheField) {
    std::string error;
    EXPECT_FALSE(AnimatorController::FromJson(GetParam().json, "Animations/Bad", error));
    // Only the start is compared, so an error may go on with further detail, such as the JSON
    // parser's own text. substr clips to a shorter error, which then fails the comparison instead
    // of throwing.
    EXPECT_EQ(error.substr(0, std::string_view(GetParam().message).size()), GetParam().message)
        << error;
}

// Each message gives the controller's name, the path to the offending field and what was expected
// there. List positions in the path count from 0, so the second key is keys/1; its row repeats the
// time 0.5, showing that key times must strictly increase. A fault of the document as a whole is
// reported at "/".
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorControllerErrors,
    ::testing::Values(
        BadController{"{", "Animations/Bad: /: expected a JSON document; not valid JSON at byte 2"},
        BadController{R"({"states": []})",
                      "Animations/Bad: /states: expected a non-empty list of states"},
        BadController{R"({"states": [{"name": "A"}], "defaultState": "B"})",
                      "Animations/Bad: /defaultState: expected the name of a state"},
        BadController{R"({"states": [{"name": "A", "clip": {"curves": [{"property": "size",
                         "keys": [{"t": 0, "v": [1, 1, 1]}]}]}}]})",
                      "Animations/Bad: /states/0/clip/curves/0/property: expected one of "
                      "\"localPosition\", \"localRotation\", \"localScale\", got \"size\""},
        BadController{R"({"states": [{"name": "A", "clip": {"curves": [{"property": "localScale",
                         "keys": [{"t": 0.5, "v": [1, 1, 1]}, {"t": 0.5, "v": [1, 1, 1]}]}]}}]})",
                      "Animations/Bad: /states/0/clip/curves/0/keys/1/t: expected a time "
                      "after the previous key's"},
        BadController{
            R"({"states": [{"name": "A"}], "transitions": [{"trigger": "x", "to": "Z"}]})",
            "Animations/Bad: /transitions/0/to: expected the name of a state"},
        BadController{R"({"states": [{"name": "A"}], "transitions": [{"from": 3, "trigger": "x",
                         "to": "A"}]})",
                      "Animations/Bad: /transitions/0/from: expected a string, got an integer"},
        BadController{R"({"states": [{"name": "A", "speed": "fast"}]})",
                      "Animations/Bad: /states/0/speed: expected a number, got a string"}));

}  // namespace
