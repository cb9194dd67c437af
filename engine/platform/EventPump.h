// Turns the window system's events into the engine's: quit, resize (Screen), pause when the
// window loses focus or is minimised, and touches, mouse and pen as PointerInput events
// (window pixels, origin bottom-left) for the input system.
#pragma once
#include <functional>

union SDL_Event;

namespace Engine {

class Window;

class EventPump {
public:
    explicit EventPump(Window* window = nullptr) : _window(window) {}

    // Handles every pending event. The app calls it once per loop, before Tick, also while
    // paused (that is how it learns about the resume).
    void Poll();
    // Blocks up to `milliseconds` for the next event (a paused app idles here), then polls.
    void WaitAndPoll(int milliseconds);
    void Handle(const SDL_Event& e);

    bool quitRequested() const { return _quit; }
    void RequestQuit() { _quit = true; }
    // Focus lost, minimised or held: the app stops ticking and pauses its sound.
    bool paused() const { return _focusLost || _minimised || _held; }
    // Held from outside the window's events, at once (a hidden web page gets no frames to
    // poll in, so its page says so itself): paused as long as it holds, whatever the
    // window's focus does meanwhile.
    void SetHeld(bool held);
    bool held() const { return _held; }
    // Called with true on pause and false on resume. On resume the engine's clock has been
    // reset already, so the time away is not replayed.
    void SetPauseCallback(std::function<void(bool paused)> fn) { _onPause = std::move(fn); }

private:
    void SetPauseState(bool focusLost, bool minimised);
    void PauseChanged(bool wasPaused);
    void PushPointer(int kind, int source, long long id, float x, float y, bool synthetic);

    Window* _window;
    std::function<void(bool)> _onPause;
    bool _quit = false;
    bool _focusLost = false;
    bool _minimised = false;
    bool _held = false;
    bool _mouseDown = false;
};

}  // namespace Engine
