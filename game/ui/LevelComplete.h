// The level-complete banner's image, hidden until someone shows it.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"

namespace Engine {
class Image;
}

namespace Bexlo::HyperCasual {

class LevelComplete : public Engine::Script {
public:
    void Show();
    void Hide();

protected:
    void Start() override;

private:
    Engine::Ref<Engine::Image> image;

    DD_FIELDS(LevelComplete)
};

}  // namespace Bexlo::HyperCasual
