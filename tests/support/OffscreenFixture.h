// A real GL frame for pixel tests: a hidden window (on SDL's offscreen driver where there is
// no display), a fresh engine and the GLES renderer. Skips when no GL context can be made.
#pragma once
#include <cstdlib>
#include <string>

#include "engine/assets/Application.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"
#include "support/EngineFixture.h"

namespace Testing {

class OffscreenTest : public EngineTest {
protected:
    explicit OffscreenTest(int width = 270, int height = 480) : _width(width), _height(height) {}

    // Derived fixtures call this first and stop when IsSkipped().
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Engine::WindowOptions o;
        o.width = _width;
        o.height = _height;
        o.hidden = true;
        o.vsync = false;
        std::string error;
        if (!window.Open(o, error)) GTEST_SKIP() << "no GL context can be made here: " << error;
        StartEngine();
        if (!Engine::GLRenderer::Install(error))
            GTEST_SKIP() << "GLES 3.0 renderer unavailable: " << error;
        Engine::Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
    }
    void TearDown() override {
        runtime.reset();  // the renderer lets go of its GL objects while the context lives
        window.Close();
    }

    Engine::Window window;

private:
    int _width, _height;
};

}  // namespace Testing
