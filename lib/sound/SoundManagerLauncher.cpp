#include "lib/sound/SoundManagerLauncher.h"

#include "engine/core/GameObject.h"
#include "lib/sound/SoundManager.h"

namespace Bexlo {

DD_COMPONENT(SoundManagerLauncher) {
    f.Field("_template", &SoundManagerLauncher::_template);
}

void SoundManagerLauncher::Awake() {
    if (SoundManager::Instance()) return;
    // A missing or broken template is logged by the loader; the game plays without sound.
    if (!_template) return;
    if (SoundManager* made = Engine::Instantiate(_template))
        Engine::Object::DontDestroyOnLoad(made->gameObject());
}

}  // namespace Bexlo
