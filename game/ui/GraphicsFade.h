// Fades every graphic of a HUD element together, over each one's own alpha: the layout hides
// a popup or the ring's count this way without losing the colours its template gave them.
#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace Dustdash::UI {

class GraphicsFade {
public:
    // Sets the graphics under `root` (found on the first call) to `alpha` of their own alpha.
    void Apply(Engine::GameObject& root, float alpha) {
        if (_graphics.empty()) {
            std::vector<Engine::Graphic*> found;
            root.GetComponentsInChildren(found, true);
            for (Engine::Graphic* g : found) {
                _graphics.emplace_back(g);
                _alpha.push_back(g->color().a);
            }
        }
        for (size_t i = 0; i < _graphics.size(); ++i)
            if (Engine::Graphic* g = _graphics[i].get()) {
                Engine::Color c = g->color();
                const float wanted = _alpha[i] * alpha;
                if (c.a == wanted) continue;
                c.a = wanted;
                g->SetColor(c);
            }
    }
    const std::vector<Engine::Ref<Engine::Graphic>>& graphics() const { return _graphics; }

private:
    std::vector<Engine::Ref<Engine::Graphic>> _graphics;
    std::vector<float> _alpha;
};

}  // namespace Dustdash::UI
