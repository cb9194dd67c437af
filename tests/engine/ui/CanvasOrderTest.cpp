// What a canvas draws and what its raycaster hits, as the hierarchy under it changes: the
// drawing order is kept between frames, so every change that moves it must show.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "UiTestScene.h"

using namespace Engine;

namespace {

using Names = std::vector<std::string>;

// Checks that a canvas's kept drawing order and its raycast hits follow changes made underneath
// it. The helpers build 200 x 200 images and extra canvases, then turn the order or the hits into
// lists of names, so a failure prints readable lists. One test changes a single hierarchy step by
// step, another ranks hits across two canvases, and the last probes points against one image as
// its rectangle is moved, resized, turned and scaled.
class CanvasOrderTest : public Testing::UiTest {
protected:
    // With the default position the image is centred at (540, 960), so images added without an
    // offset all overlap there. Without a parent it lands on the fixture's canvas.
    Image* AddImage(const char* name, Transform* parent = nullptr, Vector2 position = {0, 0}) {
        RectTransform* rt =
            AddRect(name, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, position, {200, 200}, parent);
        return rt->gameObject()->AddComponent<Image>();
    }
    // The drawing order as the next frame sees it.
    static Names Order(Canvas* c) {
        Names names;
        for (Graphic* g : c->orderedGraphics()) names.push_back(g->gameObject()->name());
        return names;
    }
    // The list reads front to back, the reverse of Order. _hits is reused between calls, so each
    // raycast has to replace the earlier results.
    Names Hits(Vector2 point) {
        PointerEventData data;
        data.SetPosition(point);
        EventSystem::RaycastAll(data, _hits);
        Names names;
        for (const RaycastResult& r : _hits) names.push_back(r.gameObject->name());
        return names;
    }
    Canvas* AddCanvas(const char* name) {
        auto* go = GameObject::Create(name);
        go->AddComponent<RectTransform>();
        go->AddComponent<CanvasScaler>();
        auto* c = go->AddComponent<Canvas>();
        go->AddComponent<GraphicRaycaster>();
        return c;
    }

private:
    std::vector<RaycastResult> _hits;
};

TEST_F(CanvasOrderTest, DrawingOrderFollowsEveryChangeOfTheHierarchy) {
    Image* a = AddImage("A");
    Image* b = AddImage("B");
    AddImage("D", b->transform());
    Image* c = AddImage("C");
    Canvas* other = AddCanvas("Other");
    // Captured by reference: one step fills it in and a later one destroys what it points to.
    Canvas* nested = nullptr;
    struct Step {
        const char* change;
        std::function<void()> apply;
        Names expected;
    };
    // Looked up before the steps run, since one of them moves D from B to A.
    Transform* d = b->transform()->Find("D");
    // The steps add up: each expected list starts from the state the previous step left. A parent
    // is drawn before its children and siblings go by index, so D under A gives C, A, D, B.
    const std::vector<Step> steps = {
        {"as built", [] {}, {"A", "B", "D", "C"}},
        {"sibling index", [&] { c->transform()->SetSiblingIndex(0); }, {"C", "A", "B", "D"}},
        {"re-parented", [&] { d->SetParent(a->transform()); }, {"C", "A", "D", "B"}},
        {"object off", [&] { a->gameObject()->SetActive(false); }, {"C", "B"}},
        {"object on", [&] { a->gameObject()->SetActive(true); }, {"C", "A", "D", "B"}},
        {"graphic off", [&] { b->SetEnabled(false); }, {"C", "A", "D"}},
        {"graphic on", [&] { b->SetEnabled(true); }, {"C", "A", "D", "B"}},
        {"new child", [&] { AddImage("E", c->transform()); }, {"C", "E", "A", "D", "B"}},
        {"destroyed", [&] { Object::Destroy(d->gameObject()); }, {"C", "E", "A", "B"}},
        {"nested canvas",
         [&] { nested = a->gameObject()->AddComponent<Canvas>(); },
         {"C", "E", "B"}},
        {"nested canvas gone", [&] { Object::Destroy(nested); }, {"C", "E", "A", "B"}},
        {"moved to another canvas",
         [&] { b->transform()->SetParent(other->transform()); },
         {"C", "E", "A"}},
    };
    for (const Step& step : steps) {
        step.apply();
        Frames(1);
        EXPECT_EQ(Order(canvas), step.expected) << step.change;
    }
    // B left the first canvas in the last step and must now be listed here.
    EXPECT_EQ(Order(other), (Names{"B"}));
    // Gone from the canvas it left: destroying it leaves nothing behind there.
    Object::Destroy(b->gameObject());
    Frames(1);
    EXPECT_EQ(Order(other), Names{});
    // Everything left covers the centre: the last drawn takes the pointer.
    EXPECT_EQ(Hits({540, 960}), Names{Order(canvas).back()});
}

TEST_F(CanvasOrderTest, HitsRankByCanvasThenDrawingOrder) {
    // By default one canvas reports just its front graphic, as the single hit in the previous test
    // shows; this asks for all of them.
    canvas->GetComponent<GraphicRaycaster>()->SetTopmostOnly(false);
    AddImage("Low1");
    AddImage("Low2", nullptr, {50, 0});
    Canvas* high = AddCanvas("High");
    high->SetSortingOrder(5);
    AddImage("High1", high->transform(), {-50, 0});
    Frames(1);
    EXPECT_EQ(Hits({540, 960}), (Names{"High1", "Low2", "Low1"}));
    EXPECT_EQ(Hits({540, 960}), (Names{"High1", "Low2", "Low1"})) << "asked again";
    // At x = 620, Low1 (440 to 640) and Low2 (490 to 690) are hit, but High1 ends at 590.
    EXPECT_EQ(Hits({620, 960}), (Names{"Low2", "Low1"}));
    // No frame runs before the next raycast, so the new sorting order must count at once.
    high->SetSortingOrder(-1);
    EXPECT_EQ(Hits({540, 960}), (Names{"Low2", "Low1", "High1"}));
    EXPECT_EQ(Hits({100, 100}), Names{});
}

TEST_F(CanvasOrderTest, HitAreaFollowsTheGraphicsRectAndPose) {
    RectTransform* holder = AddRect("Holder", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {10, 10});
    Image* image = AddImage("Image", holder->transform());  // 200 x 200 around (540, 960)
    Frames(1);
    struct Probe {
        Vector2 point;
        bool hit;
    };
    // Asks the image directly, with no frame between a change and its probes, so the answer must
    // come from the current rectangle and pose.
    auto check = [&](const char* when, std::initializer_list<Probe> probes) {
        for (const Probe& p : probes)
            EXPECT_EQ(image->Raycast(p.point, nullptr), p.hit)
                << when << " at " << p.point.x << ", " << p.point.y;
    };
    // The edge itself counts as inside: the corner (640, 1060) hits, one pixel further right does
    // not.
    check("as built", {{{540, 960}, true}, {{640, 1060}, true}, {{641, 960}, false}});
    holder->transform()->SetLocalPosition(Vector3{300, 0, 0});  // the parent moves it
    check("moved", {{{540, 960}, false}, {{840, 960}, true}, {{941, 960}, false}});
    // Around the centre x = 840 the image now spans 640 to 1040; its height still ends at 1060.
    image->rectTransform()->SetSizeDelta({400, 200});
    check("wider", {{{1040, 960}, true}, {{1041, 960}, false}, {{840, 1061}, false}});
    // Once the size is back to 200, half the diagonal is about 141, so the point 135 along the
    // axis is inside. At (90, 90) the offsets add up to 180, which is outside.
    image->transform()->SetLocalRotation(glm::angleAxis(glm::radians(45.f), Math::Forward));
    image->rectTransform()->SetSizeDelta({200, 200});
    // A diamond now: its bounding box's corners are outside, its tips inside.
    check("turned", {{{840 + 135, 960}, true}, {{840 + 90, 960 + 90}, false}});
    // Doubling the scale moves the tips out to about 283, between the two probes at 270 and 290.
    image->transform()->SetLocalScale(Vector3{2, 2, 1});
    check("scaled", {{{840 + 270, 960}, true}, {{840 + 290, 960}, false}});
}

}  // namespace
