// Web build only: the browser drives the engine's frame through requestAnimationFrame.
#ifdef __EMSCRIPTEN__
#include "app/WebApp.h"

#include <emscripten/emscripten.h>

#include <string>

#include "game/flow/GameReport.h"

namespace Dustdash::App {

namespace {

std::function<bool()> s_frame;
bool s_firstFrameMarked = false;

void BrowserFrame() {
    if (!s_frame()) {
        emscripten_cancel_main_loop();
        EM_ASM({
            if (Module.dustdashStopped) Module.dustdashStopped();
        });
        return;
    }
    // The first frame drawn with the game's scene loaded takes touches: the page takes
    // its loading screen away and notes the time since navigation started.
    if (!s_firstFrameMarked) {
        s_firstFrameMarked = true;
        EM_ASM({
            if (Module.dustdashFirstFrame) Module.dustdashFirstFrame(performance.now());
        });
    }
}

}  // namespace

void RunInBrowser(std::function<bool()> frame) {
    s_frame = std::move(frame);
    // 0: the browser's own frame rate; true: main's stack is kept, nothing after this runs.
    emscripten_set_main_loop(BrowserFrame, 0, true);
    __builtin_unreachable();
}

}  // namespace Dustdash::App

// The game's summary as one line of JSON, for the page (and its tests) to read. The
// text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* dustdash_report_json() {
    static std::string text;
    text = Dustdash::GameReport::Build().dump();
    return text.c_str();
}
#endif
