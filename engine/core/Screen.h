// The size of the game's window (or of the virtual screen in headless runs), in pixels, and
// the part of it that nothing of the phone covers (notch, rounded corners, home bar).
#pragma once
#include <algorithm>

namespace Engine {

// How far in from each edge of the screen the safe area begins, in pixels.
struct SafeInsets {
    float top = 0, right = 0, bottom = 0, left = 0;
    friend bool operator==(const SafeInsets&, const SafeInsets&) = default;
};

class Screen {
public:
    static int width() { return s_width; }
    static int height() { return s_height; }
    // Set by the platform layer when the window opens or changes size.
    static void SetSize(int width, int height) {
        if (width > 0 && width != s_width) ++s_version;
        if (height > 0 && height != s_height) ++s_version;
        if (width > 0) s_width = width;
        if (height > 0) s_height = height;
    }

    // The insets as the platform reports them (a phone's browser, or a notch the desktop
    // simulates); negative values count as 0.
    static const SafeInsets& safeInsets() { return s_insets; }
    static void SetSafeInsets(const SafeInsets& insets) {
        const SafeInsets clean{std::max(0.f, insets.top), std::max(0.f, insets.right),
                               std::max(0.f, insets.bottom), std::max(0.f, insets.left)};
        if (clean == s_insets) return;
        s_insets = clean;
        ++s_version;
    }
    // The safe area in pixels, origin at the bottom-left: x, y, width, height. Insets larger
    // than the screen leave an empty area in its middle.
    struct Area {
        float x = 0, y = 0, width = 0, height = 0;
        float xMax() const { return x + width; }
        float yMax() const { return y + height; }
    };
    static Area safeArea() {
        const float w = static_cast<float>(s_width), h = static_cast<float>(s_height);
        const float left = std::min(s_insets.left, w), bottom = std::min(s_insets.bottom, h);
        const float right = std::max(left, w - s_insets.right);
        const float top = std::max(bottom, h - s_insets.top);
        return {left, bottom, right - left, top - bottom};
    }
    // Bumped whenever the size or the insets change, so that whatever fits itself to them
    // can tell without comparing.
    static unsigned version() { return s_version; }

private:
    static inline int s_width = 540;
    static inline int s_height = 960;
    static inline SafeInsets s_insets{};
    static inline unsigned s_version = 1;
};

}  // namespace Engine
