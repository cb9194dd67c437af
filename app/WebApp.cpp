// Web build only: the browser drives the engine's frame through requestAnimationFrame, and
// the page (web/shell.html) holds the game from its own event handlers, which run when no
// frame does: a hidden page gets none.
#ifdef __EMSCRIPTEN__
#include "app/WebApp.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/EventPump.h"
#include "engine/render/GLRenderer.h"
#include "game/flow/GameReport.h"
#include "game/model/GameData.h"

namespace Dustdash::App {

namespace {

std::function<bool()> s_frame;
Engine::EventPump* s_pump = nullptr;
// What the page asked for, kept from before the loop runs (a page hidden while loading).
bool s_held = false;
bool s_firstFrameMarked = false;

void BrowserFrame() {
    // Without its graphics the game stands still from the moment they go, before the page
    // hears of it.
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    if (context && emscripten_is_webgl_context_lost(context)) return;
    if (!s_frame()) {
        emscripten_cancel_main_loop();
        EM_ASM({
            if (Module.dustdashStopped) Module.dustdashStopped();
        });
        return;
    }
    // The first frame drawn with the game's scene loaded takes touches: the page takes
    // its loading screen away and notes the time since navigation started.
    if (!s_firstFrameMarked && !s_pump->paused()) {
        s_firstFrameMarked = true;
        EM_ASM({
            if (Module.dustdashFirstFrame) Module.dustdashFirstFrame(performance.now());
        });
    }
}

}  // namespace

void RunInBrowser(Engine::EventPump& pump, std::function<bool()> frame) {
    s_frame = std::move(frame);
    s_pump = &pump;
    pump.SetHeld(s_held);
    // 0: the browser's own frame rate; true: main's stack is kept, nothing after this runs.
    emscripten_set_main_loop(BrowserFrame, 0, true);
    __builtin_unreachable();
}

}  // namespace Dustdash::App

using Dustdash::App::s_held;
using Dustdash::App::s_pump;

// The page holds the game (1) while it is hidden, turned sideways or without its graphics,
// and lets it go (0) when it can be played again: the sound pauses and the game stands
// still at once, in the call, and on the way back the time away is not replayed.
extern "C" EMSCRIPTEN_KEEPALIVE void dustdash_page_hold(int held) {
    s_held = held != 0;
    if (s_pump) s_pump->SetHeld(s_held);
}

// Writes the saved record as the game holds it now (a phone may end a hidden page without
// a word). The record moves on only at a level's end, so this is the progress as the next
// visit should find it; the browser's storage copy follows by itself. 1 once written.
extern "C" EMSCRIPTEN_KEEPALIVE int dustdash_page_save() {
    if (!s_pump) return 0;  // not started: nothing of this visit to keep
    std::string error;
    if (Dustdash::Data::GameData::Instance().Save(&error)) return 1;
    Engine::Log::Error("The game's progress was not saved: {}", error);
    return 0;
}

// The browser gave the page its graphics back: the renderer builds its objects in the new
// context and draws the frame that was lost, unchanged; the page then lets the game go on.
// 0 when the new context cannot run the renderer (the page offers a reload).
extern "C" EMSCRIPTEN_KEEPALIVE int dustdash_graphics_restored() {
    Engine::GLRenderer* renderer = Engine::GLRenderer::instance();
    if (!renderer) return 1;  // nothing drawn yet: the renderer is built when the game starts
    std::string error;
    if (!renderer->RecreateGpuObjects(error)) {
        Engine::Log::Error("The graphics could not be rebuilt: {}", error);
        return 0;
    }
    if (Engine::Runtime* runtime = Engine::Runtime::Get()) runtime->Redraw();
    return 1;
}

// The game's summary as one line of JSON, for the page (and its tests) to read. The
// text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* dustdash_report_json() {
    static std::string text;
    text = Dustdash::GameReport::Build().dump();
    return text.c_str();
}

// For the page's test: moves the record on and saves it as the end of the current level
// does (the next level, the money so far) through the game's own save layer and the
// browser's storage. True once the in-memory save succeeded; the page's dustdashSaving
// tells when the storage copy is done.
extern "C" EMSCRIPTEN_KEEPALIVE int dustdash_test_save_next_level() {
    Dustdash::Data::GameData& record = Dustdash::Data::GameData::Instance();
    record.level += 1;
    std::string error;
    if (record.Save(&error)) return 1;
    Engine::Log::Error("Can't save the game: {}", error);
    return 0;
}

// For the page's test: money that reaches the record after its last save, as a reward
// still flying to the counter when a level ends does; in memory only. The new amount.
extern "C" EMSCRIPTEN_KEEPALIVE int dustdash_test_credit_unsaved(int money) {
    Dustdash::Data::GameData& record = Dustdash::Data::GameData::Instance();
    record.money += money;
    return record.money;
}
#endif
