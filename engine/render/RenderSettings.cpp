// Each runtime's scene-wide look.
#include "engine/render/RenderSettings.h"

#include "engine/core/Runtime.h"

namespace Engine {

namespace {
// Each runtime owns one of these, starting from the defaults of State. Write() finds the current
// runtime's copy, and Read() goes through Write(), falling back to one shared constant State.
struct Settings : RuntimeSystem {
    explicit Settings(Runtime&) {}
    RenderSettings::State state;
};
}  // namespace

const RenderSettings::State& RenderSettings::Read() {
    static const State defaults{};
    const State* s = Write();
    return s ? *s : defaults;
}

RenderSettings::State* RenderSettings::Write() {
    Settings* settings = Runtime::CurrentSystem<Settings>();
    return settings ? &settings->state : nullptr;
}

}  // namespace Engine
