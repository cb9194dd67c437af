// Scene files: any text is an error, or a scene that builds and runs a few frames.
#include "FuzzTarget.h"
#include "PrefabFuzz.h"

DD_FUZZ_TARGET(Scene) {
    auto prefab = Fuzz::ParsePrefab(input, "Scenes/Fuzz");
    if (!prefab || !prefab->isScene()) return;
    Fuzz::HeadlessEngine engine;
    engine.runtime.SetBuildEntry(
        0, "Fuzz", [prefab] { return prefab->Build(nullptr, nullptr, nullptr, nullptr); });
    engine.runtime.LoadSceneNow(0);
    engine.runtime.RunFrames(3);
}
