// The camera table and the switching rules of the camera manager.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/vcam/VirtualCamera.h"
#include "game/flow/GameCameraManager.h"
#include "support/EngineFixture.h"

using namespace Dustdash;
using Engine::VirtualCamera;
using Type = GameCameraManager::CameraType;

namespace {

// Builds a camera manager from loose virtual cameras, with no game scene, and watches which camera
// objects are switched on. A test makes its cameras, passes them to Manager() in table order, then
// calls SwitchCamera and reads back the active flags, the current camera and the follow and
// look-at targets.
class CameraManagerTest : public Testing::EngineTest {
protected:
    VirtualCamera* Camera(const char* name) {
        return Engine::GameObject::Create(name)->AddComponent<VirtualCamera>();
    }
    // The manager builds its table when it is created, from the entries it was given.
    GameCameraManager* Manager(std::vector<GameCameraManager::GameCameraDictionaryEntry> entries,
                               Type defaultType = Type::FollowCollector) {
        // Between BeginBuild and EndBuild the new component is not started yet, so the two setters
        // after AddComponent still reach the table. Without the bracket the manager would be
        // created with no entries to build from.
        runtime->BeginBuild();
        auto* m = Engine::GameObject::Create("Cameras")->AddComponent<GameCameraManager>();
        m->SetVirtualCameras(std::move(entries));
        m->SetDefaultActiveCamera(defaultType);
        runtime->EndBuild();
        return m;
    }
    static bool On(VirtualCamera* c) { return c->gameObject()->activeSelf(); }
};

TEST_F(CameraManagerTest, TableTakesTheFirstCameraOfEachTypeAndActivatesOnlyTheDefault) {
    VirtualCamera* follow = Camera("Follow");
    VirtualCamera* duplicate = Camera("FollowToo");
    VirtualCamera* transition = Camera("Transition");
    VirtualCamera* top = Camera("Top");
    // The default type is listed second, behind Transition, so a manager that simply switched on
    // its first entry would fail here. The duplicate comes after follow, so follow is the entry
    // that has to win the type.
    auto* m = Manager({{Type::Transition, transition},
                       {Type::FollowCollector, follow},
                       {Type::FollowCollector, duplicate},
                       {Type::TopDownVacbot, top}});
    EXPECT_TRUE(On(follow));
    EXPECT_FALSE(On(duplicate));
    EXPECT_FALSE(On(transition));
    EXPECT_FALSE(On(top));
    EXPECT_EQ(m->GetCamera(Type::FollowCollector), follow);
    // A type without an entry gives null, so callers have to check the result of GetCamera.
    EXPECT_EQ(m->GetCamera(Type::FollowVacbot), nullptr);

    // Only the listed first camera of a type is ever switched on.
    for (Type t :
         {Type::Transition, Type::FollowCollector, Type::TopDownVacbot, Type::FollowCollector}) {
        // The round leaves FollowCollector and comes back to it twice, so the doubled type is
        // looked up again after the table was built and not just at the start.
        m->SwitchCamera(t);
        EXPECT_FALSE(On(duplicate));
    }
}

TEST_F(CameraManagerTest, SwitchActivatesTheNewCameraAndDeactivatesThePrevious) {
    VirtualCamera* follow = Camera("Follow");
    VirtualCamera* transition = Camera("Transition");
    auto* m = Manager({{Type::FollowCollector, follow}, {Type::Transition, transition}});
    m->SwitchCamera(Type::Transition);
    EXPECT_TRUE(On(transition));
    EXPECT_FALSE(On(follow));  // the default counts as current, so it is turned off
    EXPECT_EQ(m->currentActiveCamera(), transition);
    // Going back shows that the first switch updated the current camera: transition must now be
    // the one turned off.
    m->SwitchCamera(Type::FollowCollector);
    EXPECT_TRUE(On(follow));
    EXPECT_FALSE(On(transition));
}

TEST_F(CameraManagerTest, SwitchingToTheCurrentCameraOnlyChangesItsTargets) {
    VirtualCamera* follow = Camera("Follow");
    auto* m = Manager({{Type::FollowCollector, follow}});
    Engine::Transform* a = Engine::GameObject::Create("A")->transform();
    Engine::Transform* b = Engine::GameObject::Create("B")->transform();
    // The default is already current, so this first call takes the same-camera path too. A switch
    // that turned the previous camera off after turning the new one on would leave follow dark
    // here.
    m->SwitchCamera(Type::FollowCollector, a);
    EXPECT_TRUE(On(follow));
    EXPECT_EQ(follow->follow(), a);
    EXPECT_EQ(follow->lookAt(), a);
    m->SwitchCamera(Type::FollowCollector, b);
    EXPECT_TRUE(On(follow));
    EXPECT_EQ(follow->follow(), b);
    EXPECT_EQ(follow->lookAt(), b);
}

TEST_F(CameraManagerTest, UnlistedTypeSwitchesNothingButTheTargetGoesToTheCurrentCamera) {
    VirtualCamera* follow = Camera("Follow");
    auto* m = Manager({{Type::FollowCollector, follow}});
    Engine::Transform* goal = Engine::GameObject::Create("Goal")->transform();
    // FollowVacbot has no entry. The switch keeps the current camera on but still applies the
    // target, so follow now tracks the goal although another type was asked for.
    m->SwitchCamera(Type::FollowVacbot, goal);
    EXPECT_TRUE(On(follow));
    EXPECT_EQ(m->currentActiveCamera(), follow);
    EXPECT_EQ(follow->follow(), goal);
}

TEST_F(CameraManagerTest, SwitchWithoutTargetKeepsTheCamerasTargets) {
    VirtualCamera* follow = Camera("Follow");
    VirtualCamera* top = Camera("Top");
    Engine::Transform* vacbot = Engine::GameObject::Create("Vacbot")->transform();
    // The targets are put on the camera itself before the manager exists. A switch with no target
    // must not overwrite them with null, or a camera set up in advance would lose what it looks
    // at.
    top->SetFollow(vacbot);
    top->SetLookAt(vacbot);
    auto* m = Manager({{Type::FollowCollector, follow}, {Type::TopDownVacbot, top}});
    m->SwitchCamera(Type::TopDownVacbot);
    EXPECT_EQ(top->follow(), vacbot);
    EXPECT_EQ(top->lookAt(), vacbot);
}

TEST_F(CameraManagerTest, DestroyedPreviousCameraIsSkipped) {
    VirtualCamera* follow = Camera("Follow");
    VirtualCamera* top = Camera("Top");
    auto* m = Manager({{Type::FollowCollector, follow}, {Type::TopDownVacbot, top}});
    // The current camera goes away at once, before the switch, so the manager has to notice that
    // the previous one is gone before turning it off. The raw pointer follow is not used after
    // this line.
    Engine::Object::DestroyImmediate(follow->gameObject());
    m->SwitchCamera(Type::TopDownVacbot);
    EXPECT_TRUE(On(top));
    EXPECT_EQ(m->currentActiveCamera(), top);
}

}  // namespace
