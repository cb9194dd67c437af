// A label on a real GL context: the SDF glyphs reach the screen in the label's colour.
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/assets/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/TextLabel.h"
#include "support/OffscreenFixture.h"

using namespace Engine;

namespace {

// Renders one yellow label on a black background into a 160 by 160 offscreen window, reads the
// pixels back and judges the glyphs by counting lit pixels and checking their colour.
class TextLabelRenderTest : public Testing::OffscreenTest {
protected:
    TextLabelRenderTest() : OffscreenTest(160, 160) {}
};

TEST_F(TextLabelRenderTest, GlyphsAreDrawnInTheLabelsColour) {
    LogCapture log;
    auto* camGo = GameObject::Create("camera");
    camGo->transform()->SetPosition({0, 0, -5});
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetClearColor(Color(0, 0, 0, 1));
    auto* label = GameObject::Create("label")->AddComponent<TextLabel>();
    label->SetText("WWW");
    label->SetFontSize(2.f);
    label->SetColor(Color(1, 0.8f, 0, 1));
    Frames(1);

    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(window.ReadPixels(rgba, w, h));
    int lit = 0, wrongColour = 0;
    // Four bytes per pixel, red first. The label is full in red and has no blue while the
    // background is black, so high red marks a glyph and blue above 60 in it a wrong colour.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        if (rgba[i] > 200) {
            ++lit;
            if (rgba[i + 2] > 60) ++wrongColour;
        }
    }
    // At 160 by 160 the bounds are 512 and 12800 of 25600 pixels.
    EXPECT_GT(lit, w * h / 50) << "the glyphs cover part of the screen";
    EXPECT_LT(lit, w * h / 2) << "and not all of it";
    EXPECT_EQ(wrongColour, 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
