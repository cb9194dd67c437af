// Rectangles on the screen, in pixels from the bottom-left, for laying the HUD's numbers out
// and for checking that they can be read: where a world label, a HUD element or a popup
// shows, whether two of them overlap, whether one lies inside an area.
#pragma once
#include <algorithm>

#include "engine/core/Math.h"
#include "engine/core/Screen.h"

namespace Engine {
class MeshRenderer;
class RectTransform;
class Text;
class TextLabel;
}  // namespace Engine

namespace Dustdash::UI {

struct ScreenRect {
    float x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // empty unless x0 <= x1 and y0 <= y1

    bool empty() const { return !(x0 <= x1 && y0 <= y1); }
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    ScreenRect Inflated(float by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    ScreenRect Moved(float dx, float dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
    ScreenRect United(const ScreenRect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    // More than `slack` pixels of overlap along both axes: rects that only touch, or share
    // a sliver of antialiased edge, do not overlap.
    bool Overlaps(const ScreenRect& o, float slack = 0.5f) const {
        if (empty() || o.empty()) return false;
        return std::min(x1, o.x1) - std::max(x0, o.x0) > slack &&
               std::min(y1, o.y1) - std::max(y0, o.y0) > slack;
    }
    // Inside `area`, up to `slack` pixels over its edges.
    bool Inside(const Engine::Screen::Area& area, float slack = 0.5f) const {
        return !empty() && x0 >= area.x - slack && y0 >= area.y - slack &&
               x1 <= area.xMax() + slack && y1 <= area.yMax() + slack;
    }
    // How far the rect stays in from the nearest edge of `area` (negative once it crosses).
    float Clearance(const Engine::Screen::Area& area) const {
        return std::min(std::min(x0 - area.x, area.xMax() - x1),
                        std::min(y0 - area.y, area.yMax() - y1));
    }
};

// The screen rect of a world renderer's mesh as the camera whose view-projection matrix is
// `viewProjection` draws it on a screen `screenWidth` x `screenHeight`. When part of the mesh
// lies behind the camera it is empty (no label could be read there), or with `behindCoversAll`
// the whole screen (a wall of glass the camera stands in may cover anything) unless all of it
// is behind.
ScreenRect ProjectRenderer(const Engine::Matrix4& viewProjection, float screenWidth,
                           float screenHeight, const Engine::MeshRenderer& renderer,
                           bool behindCoversAll = false);
// A world label: its text and the plate behind it, if it has one.
ScreenRect ProjectLabel(const Engine::Matrix4& viewProjection, float screenWidth,
                        float screenHeight, const Engine::TextLabel& label);
// A screen-overlay element's rect (its world corners are screen pixels).
ScreenRect RectOf(const Engine::RectTransform& rect);
// What a HUD text covers of its rect: its laid-out width, placed by its alignment.
ScreenRect DrawnRect(const Engine::Text& text);

}  // namespace Dustdash::UI
