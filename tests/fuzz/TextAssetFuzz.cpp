// Text assets as the game reads them, by type and by extension: the file's bytes as they are.
#include <cstdlib>

#include "FuzzTarget.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"

DD_FUZZ_TARGET(TextAsset) {
    Fuzz::ScratchAssets assets;
    assets.Write("Texts/Fuzz.txt", input);
    assets.Write("Texts/Other.json", input);
    for (const char* path : {"Texts/Fuzz", "Texts/Other"}) {
        auto text = Engine::Resources::Load<Engine::TextAsset>(path);
        if (!text || text->text() != input || text->name() != path) std::abort();
    }
}
