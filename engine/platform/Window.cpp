// SDL2 window and GLES 3.0 context; screenshots through stb_image_write.
#include "engine/platform/Window.h"

#include <SDL2/SDL.h>
#include <GLES3/gl3.h>
#include <stb_image_write.h>

#include <cstring>

#include <fmt/format.h>

#include "engine/core/Screen.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

// The page's safe area, passed in: a probe element padded by the page's
// env(safe-area-inset-*) gives the bands a notch or a home bar take, and whatever of them
// reaches into the canvas becomes the screen's insets, in the canvas's own pixels. Measured
// again whenever the window, the visual viewport or the canvas changes size.
EM_JS(void, dd_watch_safe_area, (), {
    if (Module.dustdashReportSafeArea) return;
    var probe = document.createElement('div');
    probe.style.cssText =
        'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;' +
        'pointer-events:none;padding:env(safe-area-inset-top) env(safe-area-inset-right) ' +
        'env(safe-area-inset-bottom) env(safe-area-inset-left)';
    document.body.appendChild(probe);
    function report() {
        var canvas = Module['canvas'];
        // Without a canvas there is nothing to measure against, so the last reported insets stay.
        if (!canvas) return;
        var s = getComputedStyle(probe), r = canvas.getBoundingClientRect();
        var px = function(v) {
            // A value that does not parse gives NaN, which would spread through the sums below; it
            // becomes 0.
            return parseFloat(v) || 0;
        };
        var vw = document.documentElement.clientWidth || window.innerWidth;
        var vh = document.documentElement.clientHeight || window.innerHeight;
        // Canvas pixels per CSS pixel: a canvas 1200 pixels wide shown 400 wide gives 3. A canvas
        // with no size on the page uses 1 to avoid dividing by zero.
        var sx = r.width > 0 ? canvas.width / r.width : 1;
        var sy = r.height > 0 ? canvas.height / r.height : 1;
        // Each side counts only the part of the band that overlaps the canvas. A 44-pixel top band
        // over a canvas starting at 0 gives 44, or 132 at scale 3; over one starting at 50 it
        // gives 0. The order top, right, bottom, left must match the C++ function's parameters.
        _dustdash_safe_area(Math.max(0, px(s.paddingTop) - r.top) * sy,
                            Math.max(0, r.right - (vw - px(s.paddingRight))) * sx,
                            Math.max(0, r.bottom - (vh - px(s.paddingBottom))) * sy,
                            Math.max(0, px(s.paddingLeft) - r.left) * sx);
    }
    Module.dustdashReportSafeArea = report;
    window.addEventListener('resize', report);
    window.addEventListener('orientationchange', report);
    if (window.visualViewport) window.visualViewport.addEventListener('resize', report);
    report();
});

// C linkage keeps the name the script calls, with its leading underscore, and EMSCRIPTEN_KEEPALIVE
// stops the linker from dropping a function no C++ code calls.
extern "C" EMSCRIPTEN_KEEPALIVE void dustdash_safe_area(float top, float right, float bottom,
                                                        float left) {
    Engine::Screen::SetSafeInsets({top, right, bottom, left});
}
#endif

namespace Engine {

Window::~Window() {
    Close();
}

bool Window::Open(const WindowOptions& o, std::string& error) {
    // A window that is already open is kept, and the new options are ignored.
    if (_window) return true;
    // Touches make mouse events (flagged as synthetic); the mouse never makes touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = fmt::format(
            "cannot open a window ({}): run from a desktop session, set SDL_VIDEODRIVER=offscreen "
            "for screenshots without a display, or use --headless",
            SDL_GetError());
        return false;
    }
    // Set as soon as the subsystems are up, so that Close shuts them down on each of the failure
    // paths below.
    _ownsVideo = true;
    // Without a display SDL falls back to its offscreen driver by itself: a game nobody can
    // see. That driver is for screenshots and tests, so it has to be asked for by name.
    if (const char* chosen = SDL_GetCurrentVideoDriver();
        chosen && (std::strcmp(chosen, "offscreen") == 0 || std::strcmp(chosen, "dummy") == 0)) {
        // A headless driver is accepted only when the variable names that same driver, in upper or
        // lower case. Asking for "dummy" and getting "offscreen" is refused.
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if (!asked || SDL_strcasecmp(asked, chosen) != 0) {
            error =
                "no display found: run from a desktop session, set SDL_VIDEODRIVER=offscreen for "
                "screenshots without a display, or use --headless";
            Close();
            return false;
        }
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // With high-DPI allowed, the drawable can have more pixels than the window size asked for, so
    // rendering sizes come from the drawable.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    _window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               o.width, o.height, flags);
    if (!_window) {
        error = fmt::format(
            "cannot open a {}x{} window ({}): run from a desktop session, set "
            "SDL_VIDEODRIVER=offscreen for screenshots without a display, or use --headless",
            o.width, o.height, SDL_GetError());
        // Close also copes with a half-opened state, so a later Open starts from the beginning.
        Close();
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        error = fmt::format("cannot create an OpenGL ES 3.0 context ({}); try --headless",
                            SDL_GetError());
        Close();
        return false;
    }
    // The GL calls below, glGetString among them, need a current context.
    SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context));
    // Adaptive vsync where there is one, else plain vsync.
    if (o.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    // Set explicitly, since the driver's default interval may be on.
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    const char* driver = SDL_GetCurrentVideoDriver();
    _driver = driver ? driver : "";
    // glGetString may return null, which must not reach the formatter; "?" stands in for it.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    _glRenderer = fmt::format("{} ({})", renderer ? renderer : "?", version ? version : "?");
    // Gives Screen its size before the first frame, without waiting for a resize event.
    UpdateScreenSize();
#ifdef __EMSCRIPTEN__
    dd_watch_safe_area();
#endif
    return true;
}

// Releases in reverse order of creation: context, window, then video. Each member is reset
// afterwards, so a second call, such as the destructor's, does nothing.
void Window::Close() {
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    _context = nullptr;
    if (_window) SDL_DestroyWindow(_window);
    _window = nullptr;
    if (_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    _ownsVideo = false;
}

void Window::Present() {
    if (_window) SDL_GL_SwapWindow(_window);
}

// Counts real pixels rather than window units, and gives 0 while no window is open.
int Window::drawableWidth() const {
    int w = 0, h = 0;
    if (_window) SDL_GL_GetDrawableSize(_window, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    if (_window) SDL_GL_GetDrawableSize(_window, &w, &h);
    return h;
}

void Window::UpdateScreenSize() {
    if (!_window) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    Screen::SetSize(w, h);
#ifdef __EMSCRIPTEN__
    // The canvas's pixels changed: its insets in them too.
    EM_ASM({
        if (Module.dustdashReportSafeArea) Module.dustdashReportSafeArea();
    });
#endif
}

uint32_t Window::windowId() const {
    // SDL gives no window the id 0, so it can stand for no window.
    return _window ? SDL_GetWindowID(_window) : 0;
}

// Call it after drawing and before Present: the back buffer's content is undefined after a swap.
// It needs the GL context to be current on the calling thread.
bool Window::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (!_window) return false;
    width = drawableWidth();
    height = drawableHeight();
    if (width <= 0 || height <= 0) return false;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    // Reads the window's own buffer, not an off-screen target left bound. The binding and the pack
    // alignment are not restored afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rows are packed without padding, which the size of `raw` and the row copies rely on. A width
    // of 3 gives 12 bytes, which an alignment of 8 would stretch to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL reads bottom row first; images store the top row first.
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // With a height of 3, output rows 0, 1 and 2 come from GL rows 2, 1 and 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + row * y, raw.data() + row * (height - 1 - y), row);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the window is opaque
    return true;
}

bool Window::SaveScreenshot(const std::string& path, std::string& error) const {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        error = fmt::format("{}: no frame to save (no window or GL context)", path);
        return false;
    }
    // The last argument is the length of a row in bytes, here four per pixel with no padding. A
    // result of 0 means the file was not written.
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        error = fmt::format("{}: cannot write the screenshot", path);
        return false;
    }
    return true;
}

}  // namespace Engine
