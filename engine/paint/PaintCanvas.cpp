// Paint mask creation, stamping and read-back.
#include "engine/paint/PaintCanvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

namespace Engine {

DD_COMPONENT(PaintCanvas) {
    f.Field("width", &PaintCanvas::_width);
    f.Field("height", &PaintCanvas::_height);
}

void PaintCanvas::SetResolution(int width, int height) {
    _width = width;
    _height = height;
}

void PaintCanvas::Init() {
    const int w = std::clamp(_width, 1, 4096), h = std::clamp(_height, 1, 4096);
    _spent = false;
    if (w != _width || h != _height)
        Log::Warning("PaintCanvas on '{}': mask size {}x{} clamped to {}x{}", gameObject()->name(),
                     _width, _height, w, h);
    if (_mask && _mask->width() == w && _mask->height() == h) {
        _mask->Fill(Color(0.f));
    } else {
        // Only how much of each texel is painted is kept: one byte a texel.
        _mask = std::make_shared<Texture>(w, h, Color(0.f), TextureFormat::Alpha8);
        _mask->SetName(gameObject()->name() + " paint mask");
        // Sub-rectangle uploads stay cheap without mipmaps; clamping keeps the rim clean.
        _mask->SetMipmaps(false);
        _mask->SetWrapMode(TextureWrapMode::Clamp);
    }
    _mask->Apply();
    if (auto* renderer = GetComponent<MeshRenderer>()) {
        if (auto material = renderer->material()) material->SetTexture(kMaskProperty, _mask);
    } else {
        Log::Warning("PaintCanvas on '{}': no MeshRenderer to show the paint on",
                     gameObject()->name());
    }
}

bool PaintCanvas::Paint(const Brush& brush, const RaycastHit& hit) {
    if (hit.transform && hit.transform->gameObject() != gameObject()) return false;
    if (hit.triangleIndex < 0) {
        if (!_warnedNoUv) {
            Log::Warning(
                "PaintCanvas on '{}': the hit has no texture coordinate (painting "
                "needs a MeshCollider)",
                gameObject()->name());
            _warnedNoUv = true;
        }
        return false;
    }
    return !PaintAt(brush, hit.textureCoord).empty();
}

PaintRect PaintCanvas::PaintAt(const Brush& brush, const Vector2& uv) {
    if (!_mask) Init();
    // A stamp that changed nothing changes nothing when it comes again at the same place:
    // the vacbot standing still stamps the same spot every step.
    if (_spent && _spentUv == uv && _spentBrush == brush) return _spentRect;
    bool changed = false;
    const PaintRect r = brush.Stamp(_mask->data(), _mask->width(), _mask->height(), uv, &changed);
    _spent = !changed;
    if (_spent) {
        _spentUv = uv;
        _spentBrush = brush;
        _spentRect = r;
    }
    // The texture keeps the union of what changed this frame; the renderer sends only that.
    if (changed) _mask->MarkDirtyRegion(r.x, r.y, r.width, r.height);
    return r;
}

float PaintCanvas::PaintedAmount(const Vector2& uv) const {
    // A NaN coordinate would make the texel index below undefined.
    if (!_mask || !std::isfinite(uv.x) || !std::isfinite(uv.y)) return 0.f;
    const int x = std::clamp(static_cast<int>(uv.x * _mask->width()), 0, _mask->width() - 1);
    const int y = std::clamp(static_cast<int>(uv.y * _mask->height()), 0, _mask->height() - 1);
    return _mask->pixels()[static_cast<size_t>(y) * _mask->width() + x] / 255.f;
}

float PaintCanvas::PaintedFraction() const {
    if (!_mask) return 0.f;
    const auto& px = _mask->pixels();
    size_t painted = 0;
    for (uint8_t a : px) painted += a >= 128;
    return static_cast<float>(painted) / static_cast<float>(px.size());
}

}  // namespace Engine
