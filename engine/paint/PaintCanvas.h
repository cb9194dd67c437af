// A paintable surface on a mesh object: a paint mask on the CPU that brushes stamp into at
// the texture coordinate of a ray hit, shown through the renderer's own material.
#pragma once
#include <memory>

#include "engine/assets/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/paint/Brush.h"
#include "engine/paint/PaintRect.h"

namespace Engine {

class Texture;
struct RaycastHit;

class PaintCanvas : public Component {
public:
    // The material property the mask goes to (the dirt shader reads it).
    static constexpr const char* kMaskProperty = "_PaintMask";

    // Makes a fresh, unpainted mask and gives it to the renderer's own material instance.
    // Painting before Init initialises first.
    void Init();
    bool initialized() const { return _mask != nullptr; }

    // Paints at the hit's texture coordinate. Hits that carry none (a collider other than a
    // mesh collider) or that belong to another object paint nothing and return false.
    bool Paint(const Brush& brush, const RaycastHit& hit);
    // Paints at a texture coordinate; returns the texels changed.
    PaintRect PaintAt(const Brush& brush, const Vector2& uv);

    // The mask, one alpha byte a texel: how much of it has been painted (0 dirty, 1 clean).
    const std::shared_ptr<Texture>& mask() const { return _mask; }
    // Painted amount in [0, 1] at a texture coordinate (0 before Init).
    float PaintedAmount(const Vector2& uv) const;
    // Share of texels painted at least halfway (scans the mask: not for every frame).
    float PaintedFraction() const;

    int width() const { return _width; }
    int height() const { return _height; }
    // Takes effect at the next Init.
    void SetResolution(int width, int height);

private:
    int _width = 512;
    int _height = 512;
    std::shared_ptr<Texture> _mask;
    bool _warnedNoUv = false;
    // The last stamp, when it changed nothing (the mask is written only by PaintAt).
    bool _spent = false;
    Vector2 _spentUv{0.f};
    Brush _spentBrush;
    PaintRect _spentRect;
    DD_FIELDS(PaintCanvas)
};

}  // namespace Engine
