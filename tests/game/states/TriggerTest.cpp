// Trigger volumes react to players only: event triggers report them, camera switch
// triggers switch the camera and leave its targets alone.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/vcam/VirtualCamera.h"
#include "game/flow/CameraSwitchTrigger.h"
#include "game/flow/GameCameraManager.h"
#include "game/objects/PlayerEventTrigger.h"
#include "util/pattern/ServiceLocator.h"
#include "game/players/CollectorPlayer.h"
#include "game/players/VacbotPlayer.h"
#include "support/EngineFixture.h"

using namespace Dustdash;
using Engine::GameObject;
using Engine::Vector3;

namespace {

// Moves balls through a trigger box with real physics steps and checks who sets it off. Volume()
// makes the box with the trigger component under test, Mover() makes a ball with or without a
// player, and PassThrough() carries the ball from one side to the other.
class TriggerTest : public Testing::EngineTest {
protected:
    // The camera test registers its manager with the service locator, which is shared by the whole
    // process. Without the reset, the entry would outlast the manager and the next test could find
    // it.
    void TearDown() override {
        EngineTest::TearDown();
        Util::Pattern::ServiceLocator::Reset();
    }

    // The box is 1 unit deep, so at the origin it reaches from z = -0.5 to 0.5. It is wide and
    // high enough that a ball on the z axis cannot miss it.
    template <class Trigger>
    static Trigger* Volume(const Vector3& at) {
        GameObject* go = GameObject::Create("Volume");
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<Engine::BoxCollider>();
        box->SetSize({10.f, 3.f, 1.f});
        box->SetIsTrigger(true);
        return go->AddComponent<Trigger>();
    }
    // A ball on a body, with a Player on the collider's own object, on a child, or none.
    enum class Carrier { None, Collector, Vacbot, ChildOnly };
    // ChildOnly hangs the player on a child while the collider stays on the parent. This tells a
    // trigger that looks at the collider's own object from one that searches below it.
    static GameObject* Mover(Carrier carrier, const Vector3& at) {
        GameObject* go = GameObject::Create("Mover");
        go->transform()->SetPosition(at);
        go->AddComponent<Engine::SphereCollider>()->SetRadius(0.4f);
        // Gravity is off so that the ball stays on the z axis between the positions set in
        // PassThrough.
        go->AddComponent<Engine::Rigidbody>()->SetUseGravity(false);
        if (carrier == Carrier::Collector) go->AddComponent<CollectorPlayer>();
        if (carrier == Carrier::Vacbot) go->AddComponent<VacbotPlayer>();
        if (carrier == Carrier::ChildOnly)
            GameObject::Create("Model", go->transform())->AddComponent<CollectorPlayer>();
        return go;
    }
    // Walks the object through a volume at z = 0, one physics step at a time.
    void PassThrough(GameObject* go) {
        auto* body = go->GetComponent<Engine::Rigidbody>();
        // There are 25 positions, 0.25 apart. With its radius of 0.4 the ball touches the box
        // while z is between -0.9 and 0.9, so it overlaps at seven of them, from -0.75 to 0.75. A
        // step as long as the whole path would jump over the box and enter nothing.
        for (float z = -3.f; z <= 3.f; z += 0.25f) {
            body->SetPosition({0.f, 0.f, z});
            Frames(2);
        }
    }
};

TEST_F(TriggerTest, EventTriggerReportsEveryPlayerThatEntersAndNothingElse) {
    auto* trigger = Volume<EventTrigger::PlayerEventTrigger>({0.f, 0.f, 0.f});
    std::vector<Player*> seen;
    // Stores players in the order they enter, so the checks below can tell the collector's report
    // from the vacbot's.
    trigger->onTrigger.Subscribe([&](Player* const& p) { seen.push_back(p); });

    PassThrough(Mover(Carrier::None, {0.f, 0.f, -3.f}));
    PassThrough(Mover(Carrier::ChildOnly, {0.f, 0.f, -3.f}));
    EXPECT_TRUE(seen.empty());

    GameObject* collector = Mover(Carrier::Collector, {0.f, 0.f, -3.f});
    GameObject* vacbot = Mover(Carrier::Vacbot, {0.f, 0.f, -3.f});
    PassThrough(collector);
    PassThrough(vacbot);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], collector->GetComponent<Player>());
    EXPECT_EQ(seen[1], vacbot->GetComponent<Player>());

    // Each new entry is reported again.
    collector->GetComponent<Engine::Rigidbody>()->SetPosition({0.f, 0.f, -3.f});
    // The collector stood at z = 3 after its first walk and is set straight back to -3. The frames
    // let physics register it outside the box, and the final count of 3 leaves room for the second
    // walk's entry but none for the jump.
    Frames(2);
    PassThrough(collector);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(TriggerTest, CameraSwitchTriggerSwitchesForPlayersAndKeepsTheTargets) {
    auto* follow = GameObject::Create("Follow")->AddComponent<Engine::VirtualCamera>();
    auto* top = GameObject::Create("Top")->AddComponent<Engine::VirtualCamera>();
    Engine::Transform* target = GameObject::Create("Target")->transform();
    top->SetFollow(target);
    top->SetLookAt(target);
    // The entries must be set before EndBuild, when the manager builds its table. No default
    // camera is chosen here; the test relies on the manager starting with FollowCollector, as the
    // check after the first ball shows.
    runtime->BeginBuild();
    auto* manager = GameObject::Create("Cameras")->AddComponent<GameCameraManager>();
    using Type = GameCameraManager::CameraType;
    manager->SetVirtualCameras({{Type::FollowCollector, follow}, {Type::TopDownVacbot, top}});
    runtime->EndBuild();
    // The trigger finds the manager through the service locator, so the registration has to come
    // before the frame in which the trigger starts.
    Util::Pattern::ServiceLocator::Register<GameCameraManager>(manager);

    auto* trigger = Volume<EventTrigger::CameraSwitchTrigger>({0.f, 0.f, 0.f});
    trigger->SetTargetCamera(Type::TopDownVacbot);
    Frames(1);  // resolves the manager before its first frame

    // The ball without a player goes first, while follow is still current. After the collector's
    // pass top would be current already, and a wrong switch could not be seen.
    PassThrough(Mover(Carrier::None, {0.f, 0.f, -3.f}));
    EXPECT_EQ(manager->currentActiveCamera(), follow);

    PassThrough(Mover(Carrier::Collector, {0.f, 0.f, -3.f}));
    EXPECT_EQ(manager->currentActiveCamera(), top);
    EXPECT_TRUE(top->gameObject()->activeSelf());
    EXPECT_FALSE(follow->gameObject()->activeSelf());
    // The targets are still the object set by hand and not the collector that entered, so the
    // trigger switches without passing a target.
    EXPECT_EQ(top->follow(), target);
    EXPECT_EQ(top->lookAt(), target);
}

}  // namespace
