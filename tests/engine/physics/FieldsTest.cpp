// Designer files set the physics components' fields, and what they build collides.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/assets/Prefab.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"

using namespace Engine;
using Testing::PhysicsTest;

namespace {

// Each test runs prefab JSON through the decoder, builds live objects from it, reads the
// components back through their getters, then checks the same values in the physics world by a ray
// or by stepping. Build covers the path from text to root object and returns null on failure, so
// the tests assert on its result before they touch a component.
class FieldsTest : public PhysicsTest {
protected:
    GameObject* Build(const char* json) {
        DecodeContext context;
        context.file = "Prefabs/Test";
        auto prefab = Prefab::FromJson(json, "Prefabs/Test", context);
        // The check is an EXPECT because a fatal ASSERT returns void and can't be used in a
        // function that returns a pointer. Indexing an empty message list would be undefined,
        // hence the test for empty.
        EXPECT_NE(prefab, nullptr) << (context.messages.empty() ? "" : context.messages[0]);
        if (!prefab) return nullptr;
        std::vector<GameObject*> roots;
        prefab->Build(nullptr, nullptr, nullptr, &roots);
        return roots.empty() ? nullptr : roots[0];
    }
};

TEST_F(FieldsTest, FilesSetBodyAndColliderFields) {
    GameObject* go = Build(R"({"name": "Cart", "transform": {"position": [0, 3, 0]}, "components": [
        {"type": "Rigidbody", "mass": 4, "drag": 0.5, "angularDrag": 1, "useGravity": true,
         "isKinematic": false, "constraints": "FreezeRotation"},
        {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [2, 1, 2]},
        {"type": "SphereCollider", "isTrigger": true, "radius": 3},
        {"type": "CapsuleCollider", "radius": 0.25, "height": 3, "direction": 2}]})");
    ASSERT_NE(go, nullptr);
    auto* body = go->GetComponent<Rigidbody>();
    EXPECT_EQ(body->mass(), 4.f);
    EXPECT_EQ(body->drag(), 0.5f);
    EXPECT_EQ(body->angularDrag(), 1.f);
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeRotation);
    auto* box = go->GetComponent<BoxCollider>();
    EXPECT_EQ(box->center(), Vector3(0, 0.5f, 0));
    EXPECT_EQ(box->size(), Vector3(2, 1, 2));
    EXPECT_TRUE(go->GetComponent<SphereCollider>()->isTrigger());
    EXPECT_EQ(go->GetComponent<SphereCollider>()->radius(), 3.f);
    EXPECT_EQ(go->GetComponent<CapsuleCollider>()->direction(), 2);
    EXPECT_EQ(go->GetComponent<CapsuleCollider>()->height(), 3.f);
    // The box (raised by its centre) is what a ray meets first when triggers are ignored.
    RaycastHit hit;
    // The object is at y = 3 and the box centre 0.5 above it, so the box top is 3 + 0.5 + 0.5 = 4.
    // The trigger sphere reaches y = 6 and would win if counted. An upright capsule would reach
    // 4.5, so the hit also shows that the direction was applied.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.point.y, 4.f, 1e-3f);
}

TEST_F(FieldsTest, ConstraintsTakeCombinationsByNumberOrName) {
    // The value is pasted into the JSON as it stands, so the name form carries its own quotes
    // while the number has none.
    for (const char* value : {"116", "\"FreezePositionY|FreezeRotation\""}) {
        const std::string json =
            std::string(R"({"name": "Puck", "components": [{"type": "Rigidbody", )") +
            R"("constraints": )" + value + R"(}, {"type": "SphereCollider"}]})";
        GameObject* go = Build(json.c_str());
        ASSERT_NE(go, nullptr) << value;
        EXPECT_EQ(go->GetComponent<Rigidbody>()->constraints(),
                  RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
        Steps(10);
        // Gravity has not been turned off, so an exact zero after ten steps shows the frozen axis
        // at work.
        EXPECT_EQ(go->transform()->position().y, 0.f);
        Object::Destroy(go);
    }
}

}  // namespace
