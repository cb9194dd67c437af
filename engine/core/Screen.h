// The size of the game's window (or of the virtual screen in headless runs), in pixels.
#pragma once

namespace Engine {

class Screen {
public:
    static int width() { return s_width; }
    static int height() { return s_height; }
    // Set by the platform layer when the window opens or changes size.
    static void SetSize(int width, int height) {
        if (width > 0) s_width = width;
        if (height > 0) s_height = height;
    }

private:
    static inline int s_width = 540;
    static inline int s_height = 960;
};

}  // namespace Engine
