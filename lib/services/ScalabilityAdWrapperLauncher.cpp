#include "lib/services/ScalabilityAdWrapperLauncher.h"

#include "engine/assets/Prefab.h"
#include "engine/core/Runtime.h"
#include "lib/services/ScalabilityAdWrapper.h"

namespace Bexlo::HyperCasual {

DD_COMPONENT(ScalabilityAdWrapperLauncher) {}

void ScalabilityAdWrapperLauncher::Start() {
    Engine::Runtime* runtime = Engine::Runtime::Get();
    if (!runtime || runtime->FindObjectOfType<ScalabilityAdWrapper>()) return;
    // A missing or broken template is logged by the loader; the game plays without adverts.
    const auto wrapper = Engine::PrefabRef<ScalabilityAdWrapper>::Load(kTemplatePath);
    if (!wrapper) return;
    if (ScalabilityAdWrapper* made = Engine::Instantiate(wrapper))
        Engine::Object::DontDestroyOnLoad(made->gameObject());
}

}  // namespace Bexlo::HyperCasual
