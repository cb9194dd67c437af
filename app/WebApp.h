// The browser's side of the app (web build only): the frame loop on the page's animation
// frames, the marks the page shows and its tests read.
#pragma once
#ifdef __EMSCRIPTEN__
#include <functional>

namespace Dustdash::App {

// Calls `frame` once per animation frame of the page until it returns false, then tells
// the page the game has stopped. Never returns: main's locals stay alive under the loop.
[[noreturn]] void RunInBrowser(std::function<bool()> frame);

}  // namespace Dustdash::App

#endif
