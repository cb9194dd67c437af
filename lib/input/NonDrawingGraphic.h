// A hit area for the UI's pointer events that draws nothing: it counts as a raycast target
// of its rect, and its mesh is always empty.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/ui/Graphic.h"

namespace Quillmore::Brisklay {

class NonDrawingGraphic : public Engine::Graphic {
public:
    void SetMaterialDirty() override {}
    void SetVerticesDirty() override {}

protected:
    void OnPopulateMesh(Engine::VertexHelper& vh) override { vh.Clear(); }

private:
    DD_FIELDS(NonDrawingGraphic)
};

}  // namespace Quillmore::Brisklay
