// Horizontal alignment of laid-out text lines.
#pragma once

namespace Engine {

enum class TextAlignment { Left, Center, Right };

}  // namespace Engine
