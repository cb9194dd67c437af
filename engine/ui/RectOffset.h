// Padding inside a rectangle, in canvas units.
#pragma once
#include "engine/assets/Reflection.h"

namespace Engine {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }

    DD_FIELDS(RectOffset)
};

}  // namespace Engine
