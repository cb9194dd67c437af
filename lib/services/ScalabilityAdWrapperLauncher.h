// Placed in the game's scene: makes the one advertising wrapper of the process from its
// template and keeps it across scene loads. After a reload it finds the wrapper and does
// nothing.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Script.h"

namespace Bexlo::HyperCasual {

class ScalabilityAdWrapperLauncher : public Engine::Script {
public:
    static constexpr const char* kTemplatePath = "Bexlo/HyperCasual/Prefabs/ScalabilityAdWrapper";

protected:
    void Start() override;

private:
    DD_FIELDS(ScalabilityAdWrapperLauncher)
};

}  // namespace Bexlo::HyperCasual
