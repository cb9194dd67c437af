// Sound files as the game loads its clips, as WAV and as Ogg Vorbis: a clip of whole frames at
// a usable rate, or an error that says why.
#include <cstdlib>
#include <string>

#include "FuzzTarget.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"

DD_FUZZ_TARGET(Audio) {
    Fuzz::ScratchAssets assets;
    assets.Write("Sounds/FuzzWav.wav", input);
    assets.Write("Sounds/FuzzOgg.ogg", input);
    for (const char* path : {"Sounds/FuzzWav", "Sounds/FuzzOgg"}) {
        std::string error;
        auto clip = std::static_pointer_cast<Engine::AudioClip>(
            Engine::Resources::LoadErased(typeid(Engine::AudioClip), path, &error));
        if (!clip) {
            if (error.empty()) std::abort();
            continue;
        }
        if ((clip->channels() != 1 && clip->channels() != 2) || clip->frequency() <= 0 ||
            clip->data().size() != clip->samples() * static_cast<size_t>(clip->channels()) ||
            clip->samples() == 0)
            std::abort();
    }
}
