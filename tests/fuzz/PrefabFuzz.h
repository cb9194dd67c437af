// What the scene and template targets share: parsing a file as a prefab (an error must say
// why), and a headless engine for its copies that leaves the game's registry empty after.
#pragma once
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Prefab.h"
#include "engine/core/Runtime.h"
#include "util/pattern/ServiceLocator.h"

namespace Fuzz {

inline std::shared_ptr<Engine::Prefab> ParsePrefab(std::string_view input,
                                                   const std::string& path) {
    Engine::DecodeContext context;
    context.file = path + ".json";
    context.logErrors = false;
    auto prefab = Engine::Prefab::FromJson(input, path, context);
    if (!prefab && context.messages.empty()) std::abort();
    return prefab;
}

inline Engine::RuntimeOptions Headless() {
    Engine::RuntimeOptions options;
    options.headless = true;
    options.fixedFrameTime = 1.0 / 60.0;
    return options;
}

// The game's registry outlives scenes by design; between two inputs it must not.
struct HeadlessEngine {
    ~HeadlessEngine() { Dustdash::Util::Pattern::ServiceLocator::Reset(); }
    Engine::Runtime runtime{Headless()};
};

}  // namespace Fuzz
