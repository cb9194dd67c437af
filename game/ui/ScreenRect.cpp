// Projections of world labels and HUD elements to screen rects.
#include "game/ui/ScreenRect.h"

#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"

namespace Dustdash::UI {

using Engine::Vector3;
using Engine::Vector4;

ScreenRect ProjectRenderer(const Engine::Matrix4& viewProjection, float screenWidth,
                           float screenHeight, const Engine::MeshRenderer& renderer,
                           bool behindCoversAll) {
    const auto& mesh = renderer.mesh();
    if (!mesh || mesh->vertices.empty()) return {};
    const Engine::Bounds& local = mesh->bounds();
    const Engine::Matrix4 m = viewProjection * renderer.transform()->localToWorldMatrix();
    // Starts inside out, so the first projected corner sets all four edges.
    ScreenRect r{1e30f, 1e30f, -1e30f, -1e30f};
    // A flat mesh (a label, a quad) has four corners, not eight.
    const int corners = local.extents.z == 0.f ? 4 : 8;
    int behind = 0;
    for (int i = 0; i < corners; ++i) {
        // The bits of `i` choose the signs: 5 (binary 101) is +x, -y, +z. With four corners bit 2
        // stays clear, which loses nothing because the z extent is 0.
        const Vector3 corner =
            local.center +
            local.extents * Vector3{i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f};
        const Vector4 clip = m * Vector4(corner, 1.f);
        // Has to come before the division: a w near zero blows the quotient up and a negative one
        // mirrors the point. Written negated so that a NaN w counts as behind too.
        if (!(clip.w > 1e-4f)) {
            if (!behindCoversAll) return {};
            ++behind;
            continue;
        }
        // Maps -1..1 to 0..screen: 0.5 on a screen 1000 wide gives 750. Nothing is clamped, so the
        // rect may reach past the screen's edges.
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * screenWidth;
        const float y = (clip.y / clip.w * 0.5f + 0.5f) * screenHeight;
        r.x0 = std::min(r.x0, x);
        r.y0 = std::min(r.y0, y);
        r.x1 = std::max(r.x1, x);
        r.y1 = std::max(r.y1, y);
    }
    // Wholly behind the camera it is not drawn; partly, it may cover anything.
    if (behind == corners) return {};
    if (behind > 0) return {0.f, 0.f, screenWidth, screenHeight};
    return r;
}

ScreenRect ProjectLabel(const Engine::Matrix4& viewProjection, float screenWidth,
                        float screenHeight, const Engine::TextLabel& label) {
    const Engine::MeshRenderer* text = label.meshRenderer();
    const Engine::MeshRenderer* plate = label.backing();
    // A plate sized to the text with room to spare holds it: the plate alone says where.
    const Engine::Vector2 pad = label.backingPadding();
    // Both paddings must be positive; with either at zero the text may stick out of the plate, so
    // the two rects are united below.
    if (plate && pad.x > 0.f && pad.y > 0.f)
        return ProjectRenderer(viewProjection, screenWidth, screenHeight, *plate);
    ScreenRect r =
        text ? ProjectRenderer(viewProjection, screenWidth, screenHeight, *text) : ScreenRect{};
    // A label whose text has no rect stays empty even if it has a plate. An empty plate needs its
    // own check, as United would ignore it and return the text alone.
    if (plate && !r.empty()) {
        const ScreenRect p = ProjectRenderer(viewProjection, screenWidth, screenHeight, *plate);
        if (p.empty()) return {};
        r = r.United(p);
    }
    return r;
}

// Takes the minimum and maximum over the corners, so a rotated or mirrored element still gets an
// ordered, enclosing rect.
ScreenRect RectOf(const Engine::RectTransform& rect) {
    const auto c = rect.GetWorldCorners();
    ScreenRect r{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const Vector3& p : c) {
        r.x0 = std::min(r.x0, p.x);
        r.y0 = std::min(r.y0, p.y);
        r.x1 = std::max(r.x1, p.x);
        r.y1 = std::max(r.y1, p.y);
    }
    return r;
}

ScreenRect DrawnRect(const Engine::Text& text) {
    const Engine::RectTransform* rt = text.rectTransform();
    if (!rt) return {};
    const ScreenRect box = RectOf(*rt);
    // The rect's units to pixels: its world width over its own.
    const float local = rt->rect().width;
    // A rect 200 units wide that covers 300 pixels gives 1.5, used for the height as well. A rect
    // without width gives 0, and the result shrinks to a point, which does not count as empty().
    const float scale = local > 0.f ? box.width() / local : 0.f;
    const float w = std::min(box.width(), text.preferredWidth() * scale);
    const float h = std::min(box.height(), text.preferredHeight() * scale);
    const float fx = Engine::HorizontalFraction(text.alignment());
    // Screen y grows upwards while the fraction counts from the top, hence the flip: top-aligned
    // text has fraction 0, so fy is 1 and all the spare height lies below it.
    const float fy = 1.f - Engine::VerticalFractionFromTop(text.alignment());
    const float x0 = box.x0 + (box.width() - w) * fx;
    const float y0 = box.y0 + (box.height() - h) * fy;
    return {x0, y0, x0 + w, y0 + h};
}

}  // namespace Dustdash::UI
