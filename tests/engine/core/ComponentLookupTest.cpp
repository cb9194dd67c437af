// Finding components by type: base classes, interfaces beside the component base (the pointer
// moves), types that are not there, and more types than the lookup remembers at once.
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

class Shape : public Component {};
class Circle : public Shape {};
class Square : public Shape {};
class IClickable {
public:
    virtual ~IClickable() = default;
    int clicks = 0;
};
class Button : public Component, public IClickable {};
class ClickableShape : public IClickable, public Shape {};

template <int N>
class Tagged : public Component {};

template <int... N>
std::vector<Component*> AddTagged(GameObject* go, std::integer_sequence<int, N...>) {
    return {go->AddComponent<Tagged<N>>()...};
}
// Every component asked for tag N: only its own matches, at the same address each time.
template <int N>
void ExpectTagFindsItsOwn(GameObject* go, const std::vector<Component*>& added) {
    EXPECT_EQ(go->GetComponent<Tagged<N>>(), added[N]) << "tag " << N;
    for (Component* c : added)
        EXPECT_EQ(ComponentCast<Tagged<N>>(c), c == added[N] ? c : nullptr) << "tag " << N;
}
template <int... N>
void ExpectEachTagFindsItsOwn(GameObject* go, const std::vector<Component*>& added,
                              std::integer_sequence<int, N...>) {
    (ExpectTagFindsItsOwn<N>(go, added), ...);
}

}  // namespace

class ComponentLookup : public Testing::EngineTest {};

TEST_F(ComponentLookup, FindsBasesAndInterfacesAtTheirOwnAddressesEveryTime) {
    GameObject* go = GameObject::Create("shapes");
    auto* circle = go->AddComponent<Circle>();
    auto* button = go->AddComponent<Button>();
    auto* clickableShape = go->AddComponent<ClickableShape>();
    // The second round answers from what the first one learned.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(go->GetComponent<Shape>(), static_cast<Shape*>(circle));
        EXPECT_EQ(go->GetComponent<Circle>(), circle);
        EXPECT_EQ(go->GetComponent<Square>(), nullptr);
        EXPECT_EQ(go->GetComponent<IClickable>(), static_cast<IClickable*>(button));
        EXPECT_EQ(go->GetComponent<ClickableShape>(), clickableShape);
        std::vector<IClickable*> clickables;
        go->GetComponents(clickables);
        EXPECT_EQ(clickables, (std::vector<IClickable*>{button, clickableShape}));
        std::vector<Shape*> shapes;
        go->GetComponents(shapes);
        EXPECT_EQ(shapes, (std::vector<Shape*>{circle, clickableShape}));
        EXPECT_EQ(ComponentCast<IClickable>(nullptr), nullptr);
    }
    go->GetComponent<IClickable>()->clicks = 3;
    EXPECT_EQ(button->clicks, 3);
}

TEST_F(ComponentLookup, MoreTypesThanTheLookupHoldsAtOnceStillFindEachOne) {
    GameObject* go = GameObject::Create("tags");
    using Tags = std::make_integer_sequence<int, 40>;
    const std::vector<Component*> added = AddTagged(go, Tags{});
    for (int round = 0; round < 2; ++round) ExpectEachTagFindsItsOwn(go, added, Tags{});
}
