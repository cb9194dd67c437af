// What every UI event carries; pointer events extend it with the pointer's state.
#pragma once

namespace Engine {

class BaseEventData {
public:
    virtual ~BaseEventData() = default;

    // A handler can mark an event as used so that later handlers may ignore it.
    bool used() const { return _used; }
    void Use() { _used = true; }
    void Reset() { _used = false; }

private:
    bool _used = false;
};

}  // namespace Engine
