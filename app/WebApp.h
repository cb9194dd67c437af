// The browser's side of the app (web build only): the frame loop on the page's animation
// frames, the page's hold on the game (hidden, turned sideways, graphics lost), and the
// marks the page shows and its tests read.
#pragma once
#ifdef __EMSCRIPTEN__
#include <functional>

namespace Engine {
class EventPump;
}

namespace Dustdash::App {

// Calls `frame` once per animation frame of the page until it returns false, then tells
// the page the game has stopped. The page holds `pump` (paused at once, from its own
// event handlers) while it cannot be played. Never returns: main's locals stay alive
// under the loop.
[[noreturn]] void RunInBrowser(Engine::EventPump& pump, std::function<bool()> frame);

}  // namespace Dustdash::App

#endif
