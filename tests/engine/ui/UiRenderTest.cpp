// The canvas drawn over the scene on a real GL context: images in hierarchy order, text.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assets/Application.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderer.h"
#include "UiTestScene.h"

#include "support/OffscreenFixture.h"

using namespace Engine;

namespace {

class UiRenderTest : public Testing::OffscreenTest {
protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        if (IsSkipped()) return;
        Screen::SetSize(270, 480);  // a quarter of the reference resolution
        Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
        auto* cam = GameObject::Create("camera")->AddComponent<Camera>();
        cam->SetClearFlags(CameraClearFlags::SolidColor);
        cam->SetClearColor(kSky);
        auto* go = GameObject::Create("Canvas");
        go->AddComponent<RectTransform>();
        go->AddComponent<CanvasScaler>();
        canvas = go->AddComponent<Canvas>();
    }
    void TearDown() override {
        OffscreenTest::TearDown();
        Screen::SetSize(540, 960);
    }
    RectTransform* Box(Vector2 position, Vector2 size) {
        auto* rt = GameObject::Create("Box", canvas->transform())->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return rt;
    }
    // Reads the frame back; Pixel then looks into it (y up from the bottom).
    void Grab() { ASSERT_TRUE(window.ReadPixels(_rgba, _w, _h)); }
    Color Pixel(int x, int y) const {
        const uint8_t* p = &_rgba[(static_cast<size_t>(_h - 1 - y) * _w + x) * 4];
        return Color(p[0], p[1], p[2], 255) / 255.f;
    }
    static bool Near(const Color& a, const Color& b) {
        return glm::all(glm::lessThan(glm::abs(Vector3(a) - Vector3(b)), Vector3(0.05f)));
    }
    static constexpr Color kSky{0.2f, 0.3f, 0.9f, 1.f};
    Canvas* canvas = nullptr;
    std::vector<uint8_t> _rgba;
    int _w = 0, _h = 0;
};

TEST_F(UiRenderTest, ImagesDrawOverTheSceneInHierarchyOrder) {
    // 400 x 400 units at scale 0.25: 100 x 100 pixels around the centre (135, 240).
    Box({0, 0}, {400, 400})->gameObject()->AddComponent<Image>()->SetColor({1, 0, 0, 1});
    Box({200, 0}, {400, 400})->gameObject()->AddComponent<Image>()->SetColor({0, 1, 0, 1});
    Frames(1);
    Grab();
    EXPECT_TRUE(Near(Pixel(100, 240), Color(1, 0, 0, 1)));  // red alone
    EXPECT_TRUE(Near(Pixel(160, 240), Color(0, 1, 0, 1)));  // green, drawn later, on top
    EXPECT_TRUE(Near(Pixel(10, 10), kSky));
    EXPECT_EQ(UIRenderer::drawCallsLastFrame(), 1);  // one texture, one batch
    // The frame's figures hold the overlay's draw and its four triangles.
    const RenderStats& stats = GLRenderer::instance()->stats();
    EXPECT_EQ(stats.uiDrawCalls, 1);
    EXPECT_EQ(stats.uiTriangles, 4);
    EXPECT_EQ(stats.allDrawCalls(), stats.drawCalls + stats.shadowDrawCalls + 1);
}

TEST_F(UiRenderTest, ATransparentImageTakesPointersButDrawsNothing) {
    Box({0, 0}, {400, 400})->gameObject()->AddComponent<Image>()->SetColor({1, 0, 0, 1});
    auto* cover = Box({0, 0}, {1080, 1920})->gameObject()->AddComponent<Image>();
    cover->SetColor({1, 1, 1, 0});
    canvas->gameObject()->AddComponent<GraphicRaycaster>();
    Frames(1);
    Grab();
    EXPECT_TRUE(Near(Pixel(135, 240), Color(1, 0, 0, 1)));
    EXPECT_EQ(UIRenderer::verticesLastFrame(), 4) << "only the red quad is drawn";
    PointerEventData data;
    data.SetPosition({135, 240});
    std::vector<RaycastResult> hits;
    EventSystem::RaycastAll(data, hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject.get(), cover->gameObject());
}

TEST_F(UiRenderTest, TextDrawsGlyphsInsideItsRect) {
    auto* text = Box({0, 0}, {800, 300})->gameObject()->AddComponent<Text>();
    text->SetFontSize(240);
    text->SetText("HH");
    text->SetColor({1, 1, 1, 1});
    text->SetOutline(true);
    Frames(1);
    Grab();
    // The box spans x 35..235, y 202..278; count pixels that are not sky.
    int inked = 0, outside = 0;
    for (int y = 150; y < 330; y += 2)
        for (int x = 0; x < 270; x += 2) {
            const bool ink = !Near(Pixel(x, y), kSky);
            const bool inBox = x >= 35 && x < 235 && y >= 202 && y < 278;
            if (ink && inBox) ++inked;
            if (ink && !inBox) ++outside;
        }
    EXPECT_GT(inked, 200);
    EXPECT_EQ(outside, 0);
}

// Counters beside their icons, as the HUD and the popups have them: the images go in one draw
// and the texts in another, since none overlaps another of the other kind; an image laid over
// a text after it still comes after it, in a draw of its own.
TEST_F(UiRenderTest, GraphicsApartOnScreenShareADrawPerTextureAndOverlapsKeepTheirOrder) {
    auto counter = [this](Vector2 at, const char* value) {
        Box(at, {120, 120})->gameObject()->AddComponent<Image>()->SetColor({1, 0.8f, 0, 1});
        auto* text = Box(at + Vector2(220, 0), {300, 140})->gameObject()->AddComponent<Text>();
        text->SetFontSize(120);
        text->SetText(value);
    };
    counter({-300, 700}, "10");
    counter({-300, 300}, "20");
    counter({-300, -100}, "30");
    Frames(1);
    EXPECT_EQ(UIRenderer::drawCallsLastFrame(), 2) << "the images, then the texts";

    // A card over the middle text, last in the hierarchy.
    auto* card = Box({-80, 300}, {200, 200})->gameObject()->AddComponent<Image>();
    card->SetColor({0, 1, 0, 1});
    Frames(1);
    EXPECT_EQ(UIRenderer::drawCallsLastFrame(), 3) << "the card stays over the text";
    Grab();
    // The card's centre, in pixels: the canvas's centre plus a quarter of its position.
    EXPECT_TRUE(Near(Pixel(135 - 20, 240 + 75), Color(0, 1, 0, 1)));
}

}  // namespace
