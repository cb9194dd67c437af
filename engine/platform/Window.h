// The game's window: an SDL2 window with a GLES 3.0 context (portrait 540 x 960 unless
// told otherwise). Works on a desktop and on SDL's offscreen driver
// (SDL_VIDEODRIVER=offscreen, Mesa EGL), which renders real pixels without a display.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace Engine {

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string title = "Dustdash";
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;  // tests and benchmarks draw without showing anything
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its context current; sets Screen to the drawable size.
    // False with a one-line `error` for the user when no display or GL context is there.
    bool Open(const WindowOptions& options, std::string& error);
    void Close();
    bool isOpen() const { return _window != nullptr; }

    // Shows the frame just drawn (swaps buffers; waits for vsync when it is on).
    void Present();
    // Writes the frame drawn since the last Present as a PNG. Call it before Present.
    bool SaveScreenshot(const std::string& path, std::string& error) const;
    // The current frame's pixels, RGBA8, top row first.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

    int drawableWidth() const;
    int drawableHeight() const;
    // Re-reads the drawable size into Screen (after a resize).
    void UpdateScreenSize();
    const std::string& videoDriver() const { return _driver; }
    const std::string& glRenderer() const { return _glRenderer; }
    SDL_Window* handle() const { return _window; }
    uint32_t windowId() const;

private:
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::string _driver, _glRenderer;
    bool _ownsVideo = false;
};

}  // namespace Engine
