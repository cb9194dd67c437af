// What the painter paints with: a round stamp whose size is a fraction of the canvas width,
// a colour, and a hardness (1 a crisp disc; lower values fade towards the rim).
#pragma once
#include <cstdint>

#include "engine/assets/Reflection.h"
#include "engine/core/Math.h"
#include "engine/paint/PaintRect.h"

namespace Engine {

class Brush {
public:
    Brush() = default;
    Brush(float scale, Color color = Color(1.f), float hardness = 1.f)
        : _scale(scale), _color(color), _hardness(hardness) {}

    // Diameter as a fraction of the canvas texture's width: 0.08 paints a disc 8 % across.
    float scale() const { return _scale; }
    void SetScale(float scale) { _scale = scale < 0 ? 0 : scale; }
    const Color& color() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    float hardness() const { return _hardness; }
    void SetHardness(float hardness) { _hardness = Math::Clamp01(hardness); }

    // Blends the brush into a one-channel mask (a byte per texel, rows from v = 0 up) centred
    // at texture coordinate `uv`: each texel moves towards the colour's alpha (how much of it
    // is painted; the colour's red, green and blue are for whoever shows the mask). A texel is
    // painted when its centre lies strictly inside the disc. Returns the bounding rectangle of
    // the texels painted; `changed`, when given, tells whether any texel came out different.
    PaintRect Stamp(uint8_t* mask, int width, int height, const Vector2& uv,
                    bool* changed = nullptr) const;

    bool operator==(const Brush& o) const {
        return _scale == o._scale && _color == o._color && _hardness == o._hardness;
    }

private:
    float _scale = 0.1f;
    Color _color{1.f};
    float _hardness = 1.f;
    DD_FIELDS(Brush)
};

}  // namespace Engine
