// Template files: any text is an error, or a template whose copies (one inside the other)
// build, run a few frames and go.
#include "FuzzTarget.h"
#include "PrefabFuzz.h"
#include "engine/core/GameObject.h"

DD_FUZZ_TARGET(Template) {
    auto prefab = Fuzz::ParsePrefab(input, "Prefabs/Fuzz");
    if (!prefab || prefab->isScene()) return;
    Fuzz::HeadlessEngine engine;
    Engine::GameObject* first = Engine::Instantiate(*prefab);
    Engine::Instantiate(*prefab, first ? first->transform() : nullptr);
    engine.runtime.RunFrames(2);
    if (first) Engine::Object::Destroy(first);
    engine.runtime.RunFrames(1);
}
