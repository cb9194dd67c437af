// A headless engine with one screen-overlay canvas, scaled from the reference resolution.
#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace Testing {

// Builds one canvas on a screen of 1080 x 1920, the size at which a canvas unit is one pixel, so
// tests can use the same numbers for both until they resize the screen. Tests hang their rects
// below `canvas` through AddRect, then read layout or raycasts back.
class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Screen::SetSize(1080, 1920);
        auto* go = Engine::GameObject::Create("Canvas");
        go->AddComponent<Engine::RectTransform>();
        go->AddComponent<Engine::CanvasScaler>();
        canvas = go->AddComponent<Engine::Canvas>();
        go->AddComponent<Engine::GraphicRaycaster>();
        Frames(1);
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The screen size is static and outlives the fixture, so a size set by one test must not
        // reach the next.
        Engine::Screen::SetSize(540, 960);
    }
    // A child rect of `parent` (the canvas when null).
    Engine::RectTransform* AddRect(const char* name, Engine::Vector2 anchorMin,
                                   Engine::Vector2 anchorMax, Engine::Vector2 pivot,
                                   Engine::Vector2 anchoredPosition, Engine::Vector2 sizeDelta,
                                   Engine::Transform* parent = nullptr) {
        auto* go = Engine::GameObject::Create(name, parent ? parent : canvas->transform());
        auto* rt = go->AddComponent<Engine::RectTransform>();
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(sizeDelta);
        // For example, with anchors and pivot at zero, position (100, 200) and size (300, 100)
        // cover x 100 to 400 and y 200 to 300.
        rt->SetAnchoredPosition(anchoredPosition);
        return rt;
    }
    Engine::Canvas* canvas = nullptr;
};

}  // namespace Testing
