// SDL event translation.
#include "engine/platform/EventPump.h"

#include <SDL2/SDL.h>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/Window.h"

namespace Engine {

// Drains SDL's event queue and turns it into pointer input, pause changes, screen size updates and
// a quit flag. Poll and WaitAndPoll hand each event to Handle, which sorts it by type. Touch and
// mouse positions are converted to screen pixels with y pointing up, then go through PushPointer,
// which filters them while paused. Focus, minimise and hold changes compare paused() before and
// after, so PauseChanged acts only on a real switch.
void EventPump::Poll() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
}

// Sleeps until an event comes or the time is up, then drains the rest without waiting. On a
// timeout the event is not filled in, so it must not be handled.
void EventPump::WaitAndPoll(int milliseconds) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, milliseconds)) Handle(e);
    Poll();
}

// The old state has to be read before the flags are overwritten, or PauseChanged would see no
// difference.
void EventPump::SetPauseState(bool focusLost, bool minimised) {
    const bool was = paused();
    _focusLost = focusLost;
    _minimised = minimised;
    PauseChanged(was);
}

void EventPump::SetHeld(bool held) {
    const bool was = paused();
    _held = held;
    PauseChanged(was);
}

// A further reason to pause while already paused makes no second callback.
void EventPump::PauseChanged(bool wasPaused) {
    if (wasPaused == paused()) return;
    // Only resuming resets the clock, and it does so before the callback runs.
    if (!paused())
        if (Runtime* rt = Runtime::Get()) rt->ResetClock();
    if (_onPause) _onPause(paused());
}

void EventPump::PushPointer(int kind, int source, long long id, float x, float y, bool synthetic) {
    // While paused only releases go through, so no press is left hanging.
    if (paused() && kind != static_cast<int>(PointerInput::Kind::Up)) return;
    PointerInput p;
    p.kind = static_cast<PointerInput::Kind>(kind);
    p.source = static_cast<PointerInput::Source>(source);
    p.id = id;
    p.x = x;
    p.y = y;
    p.synthetic = synthetic;
    PlatformEvents::Push(p);
}

void EventPump::Handle(const SDL_Event& e) {
    using Kind = PointerInput::Kind;
    using Source = PointerInput::Source;
    // Read afresh for each event, so a resize handled earlier in the same poll already counts.
    const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    // Mouse positions are in window points; the screen is in drawable pixels.
    auto mouseToScreen = [&](int mx, int my, float& x, float& y) {
        // Without a window the size stays 0 and the scale falls back to 1.
        int ww = 0, wh = 0;
        if (_window && _window->handle()) SDL_GetWindowSize(_window->handle(), &ww, &wh);
        const float kx = ww > 0 ? sw / static_cast<float>(ww) : 1.f;
        const float ky = wh > 0 ? sh / static_cast<float>(wh) : 1.f;
        // The half point aims at the middle of the point, and y is flipped. With a window 400
        // points high and a screen of 800 pixels, ky is 2: my = 0 gives 799 and my = 399 gives 1.
        x = (static_cast<float>(mx) + 0.5f) * kx;
        y = sh - (static_cast<float>(my) + 0.5f) * ky;
    };
    switch (e.type) {
        case SDL_QUIT:
            _quit = true;
            break;
        // Going to the background counts as lost focus; coming back clears both flags, whatever
        // they were.
        case SDL_APP_WILLENTERBACKGROUND:
            SetPauseState(true, _minimised);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPauseState(false, false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                // SDL can send both events for one resize, so the update may run twice.
                case SDL_WINDOWEVENT_RESIZED:
                    if (_window) _window->UpdateScreenSize();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SetPauseState(true, _minimised);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    SetPauseState(false, _minimised);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    // Changes its own flag alone and passes the other on as it stands, as the
                    // focus cases do.
                    SetPauseState(_focusLost, true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    SetPauseState(_focusLost, false);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    _quit = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The finger id keeps simultaneous touches apart. A normalised y of 0.25 on an 800
            // pixel screen becomes 600.
            const Kind k = e.type == SDL_FINGERDOWN ? Kind::Down
                           : e.type == SDL_FINGERUP ? Kind::Up
                                                    : Kind::Move;
            // Finger positions are normalised to the window, top-left origin.
            PushPointer(static_cast<int>(k), static_cast<int>(Source::Touch),
                        static_cast<long long>(e.tfinger.fingerId), e.tfinger.x * sw,
                        (1.f - e.tfinger.y) * sh, false);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.button != SDL_BUTTON_LEFT) break;
            float x, y;
            mouseToScreen(e.button.x, e.button.y, x, y);
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Recorded before PushPointer, so the button state stays right even when a press is
            // dropped during a pause.
            _mouseDown = down;
            // SDL also makes mouse events out of touches, under its own mouse id; the flag marks
            // these so that they can be told from a real mouse.
            PushPointer(static_cast<int>(down ? Kind::Down : Kind::Up),
                        static_cast<int>(Source::Mouse), 0, x, y,
                        e.button.which == SDL_TOUCH_MOUSEID);
            break;
        }
        case SDL_MOUSEMOTION: {
            float x, y;
            mouseToScreen(e.motion.x, e.motion.y, x, y);
            // Moves are sent whether or not a button is down, under the same id 0 as the mouse's
            // presses.
            PushPointer(static_cast<int>(Kind::Move), static_cast<int>(Source::Mouse), 0, x, y,
                        e.motion.which == SDL_TOUCH_MOUSEID);
            break;
        }
        default:
            break;
    }
}

}  // namespace Engine
