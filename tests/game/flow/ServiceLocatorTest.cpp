// The service registry: keys are the type written at the call; gone objects resolve null.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "util/pattern/ServiceLocator.h"
#include "support/EngineFixture.h"

using Dustdash::Util::Pattern::ServiceLocator;

namespace {
// Exercises a process-wide registry that holds plain pointers without owning them. Objects go in
// under a type written at the call and are compared by address when they come out. Since several
// of them are locals of a test, the fixture empties the registry before and after each one.
struct Service {
    virtual ~Service() = default;
    int id = 0;
};
struct SpecialService : Service {};
class SceneService : public Engine::Script {};

class ServiceLocatorTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ServiceLocator::Reset();
    }
    // The test's locals are already gone here while their addresses may still be registered;
    // clearing them keeps the next test from resolving a dead object.
    void TearDown() override {
        ServiceLocator::Reset();
        EngineTest::TearDown();
    }
};
}  // namespace

TEST_F(ServiceLocatorTest, SecondRegistrationReplacesTheFirst) {
    Service a, b;
    ServiceLocator::Register<Service>(&a);
    ServiceLocator::Register<Service>(&b);
    EXPECT_EQ(ServiceLocator::Resolve<Service>(), &b);
}

TEST_F(ServiceLocatorTest, KeyIsTheTypeArgumentNotTheObjectsClass) {
    SpecialService s;
    // The pointer is filed under Service alone, so the lookup by SpecialService finds no entry
    // even though s is one.
    ServiceLocator::Register<Service>(&s);
    EXPECT_EQ(ServiceLocator::Resolve<Service>(), &s);
    EXPECT_EQ(ServiceLocator::Resolve<SpecialService>(), nullptr);
}

TEST_F(ServiceLocatorTest, UnregisteredNullAndResetAllResolveNull) {
    EXPECT_EQ(ServiceLocator::Resolve<Service>(), nullptr);
    Service a;
    ServiceLocator::Register<Service>(&a);
    ServiceLocator::Register<SpecialService>(nullptr);
    EXPECT_EQ(ServiceLocator::Resolve<SpecialService>(), nullptr);
    // The local a is still alive, so the null that follows comes from the reset.
    ServiceLocator::Reset();
    EXPECT_EQ(ServiceLocator::Resolve<Service>(), nullptr);
    ServiceLocator::Register<Service>(&a);
    EXPECT_EQ(ServiceLocator::Resolve<Service>(), &a);
}

TEST_F(ServiceLocatorTest, DestroyedSceneServiceResolvesNull) {
    auto* go = Engine::GameObject::Create("service");
    auto* service = go->AddComponent<SceneService>();
    ServiceLocator::Register<SceneService>(service);
    EXPECT_EQ(ServiceLocator::Resolve<SceneService>(), service);
    // No frame runs between the destroy and the lookup, so the null has to come at once.
    Engine::Object::Destroy(go);
    EXPECT_EQ(ServiceLocator::Resolve<SceneService>(), nullptr);
}
