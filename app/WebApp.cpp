// Web build only: the browser drives the engine's frame through requestAnimationFrame.
#ifdef __EMSCRIPTEN__
#include "app/WebApp.h"

#include <emscripten/emscripten.h>

#include <string>

#include "game/model/GameData.h"
#include "game/flow/GameReport.h"
#include "engine/core/Log.h"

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

// For the page's test: saves the record as the end of the current level does (the next
// level, the money so far) through the game's own save layer and the browser's storage.
// True once the in-memory save succeeded; the page's dustdashSaving tells when the
// storage copy is done.
extern "C" EMSCRIPTEN_KEEPALIVE int dustdash_test_save_next_level() {
    Dustdash::Data::GameData record = Dustdash::Data::GameData::Instance();
    record.level += 1;
    std::string error;
    if (record.Save(&error)) return 1;
    Engine::Log::Error("Can't save the game: {}", error);
    return 0;
}
#endif
