// Draws the screen-overlay canvases over the 3D scene on GLES 3.0: by sorting order, then
// in hierarchy order within a canvas, with one vertex upload per frame and one draw per
// texture and shading, across canvases, as far as graphics that overlap on screen allow
// (where they do, the later is drawn later).
#pragma once
#include <vector>

namespace Engine {

class Canvas;

class UIRenderer {
public:
    // Draws into the default framebuffer; does nothing without a GL renderer (headless).
    static void RenderCanvases(const std::vector<Canvas*>& canvases);
    static void Shutdown();
    static int drawCallsLastFrame();
    static int verticesLastFrame();
};

}  // namespace Engine
