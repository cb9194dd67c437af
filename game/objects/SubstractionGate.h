// A gate that takes batteries off the runner's ring, its amount shown as "-N".
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "game/objects/Gate.h"

namespace Engine {
class TextLabel;
}

namespace Dustdash {

class SubstractionGate : public Gate {
public:
    int subAmount() const { return _subAmount; }
    Engine::TextLabel* subLabel() const { return _subLabel.get(); }

protected:
    void Start() override;
    void OnPlayerEnter(CollectorPlayer& player) override;

private:
    int _subAmount = 5;
    Engine::Ref<Engine::TextLabel> _subLabel;
    DD_FIELDS(SubstractionGate)
};

}  // namespace Dustdash
