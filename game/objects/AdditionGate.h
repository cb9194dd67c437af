// A gate that adds batteries from the pool to the runner's ring, its amount shown as "+N".
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "game/objects/Gate.h"

namespace Engine {
class TextLabel;
}

namespace Dustdash {

class AdditionGate : public Gate {
public:
    int additionAmount() const { return _additionAmount; }
    Engine::TextLabel* additionLabel() const { return _additionLabel.get(); }

protected:
    void Start() override;
    void OnPlayerEnter(CollectorPlayer& player) override;

private:
    int _additionAmount = 5;
    Engine::Ref<Engine::TextLabel> _additionLabel;
    DD_FIELDS(AdditionGate)
};

}  // namespace Dustdash
