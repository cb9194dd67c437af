/*
 * Hands a script's routines to the current runtime's scheduler under the script's own pointer,
 * which StopAllRoutines passes again to end them; with no runtime, stopping does nothing and
 * Current gives null.
 */
#include "engine/core/Script.h"

#include "engine/core/Check.h"
#include "engine/core/Runtime.h"

namespace Engine {

RoutineHandle Script::StartRoutine(Routine routine) {
    Runtime* rt = Runtime::Get();
    DD_CHECK(rt != nullptr, {});  // a script outside any runtime
    return rt->routines().Start(this, std::move(routine));
}

void Script::StopAllRoutines() {
    if (Runtime* rt = Runtime::Get()) rt->routines().StopAll(this);
}

RoutineScheduler* RoutineScheduler::Current() {
    Runtime* rt = Runtime::Get();
    return rt ? &rt->routines() : nullptr;
}

}  // namespace Engine
