// Runs the routines of every script at the points of the frame where they wait.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace Engine {

enum class RoutineWait { None, Frame, FixedStep, Seconds, Routine };

struct RoutineState {
    Routine::Handle handle;
    Script* host = nullptr;
    RoutineWait wait = RoutineWait::None;
    double wakeTime = 0;
    uint64_t waitSerial = 0;  // frame or step number at which the wait began
    std::weak_ptr<RoutineState> awaiting;
    RoutineState* nestedParent = nullptr;  // set for a routine awaited in place
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};

class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineHandle Start(Script* host, Routine routine);
    // Starts a nested routine for `parent`; false when it ran to its end at once.
    bool StartNested(Routine::Handle parent, Routine::Handle child);
    void StopAll(Script* host);
    void Stop(const std::shared_ptr<RoutineState>& state);

    void ResumeFrame(uint64_t frame, double time);    // next-frame and seconds waits
    void ResumeFixedStep(uint64_t step);              // next-physics-step waits
    void DestroyAll();
    size_t count() const { return _routines.size(); }

    static RoutineScheduler* Current();
    uint64_t frame = 0;
    uint64_t step = 0;
    double time = 0;

private:
    std::shared_ptr<RoutineState> Adopt(Script* host, Routine::Handle h);
    void Resume(const std::shared_ptr<RoutineState>& s);
    void Finish(const std::shared_ptr<RoutineState>& s);
    void Compact();
    std::vector<std::shared_ptr<RoutineState>> _routines;
    bool _dirty = false;
};

}  // namespace Engine
