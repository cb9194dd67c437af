// Base of everything the screen UI draws (images, texts) and of the hit areas of the UI's
// pointer events. A graphic can be a raycast target while drawing nothing.
#pragma once
#include "engine/assets/Reflection.h"
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/VertexHelper.h"

namespace Engine {

class Canvas;
class Camera;
class RectTransform;
class Texture;

class Graphic : public Component {
public:
    const Color& color() const { return _color; }
    void SetColor(const Color& c);
    // Whether pointer events can land on this graphic.
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }

    RectTransform* rectTransform() const;
    // The canvas this graphic draws on (the nearest one above it).
    Canvas* canvas() const;

    // True when the screen point (pixels, origin bottom-left) falls on the graphic.
    virtual bool Raycast(const Vector2& screenPoint, const Camera* eventCamera) const;

    // Tell the UI that the mesh (size, colour, text) or the material (texture) changed.
    virtual void SetVerticesDirty() { _verticesDirty = true; }
    virtual void SetMaterialDirty() {}
    void SetAllDirty() {
        SetVerticesDirty();
        SetMaterialDirty();
    }

    // The mesh in local space, rebuilt when dirty or when the rect changed size.
    const VertexHelper& mesh();
    // The texture the mesh samples; null draws it in plain colour.
    virtual const Texture* mainTexture() const { return nullptr; }
    // Text meshes sample a distance field instead of colours.
    virtual bool distanceField() const { return false; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Fills the mesh; the default is the rect as one quad in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper& vh);

    Color _color{1.f};
    bool _raycastTarget = true;

private:
    // The rect's screen-aligned bounds on an overlay canvas, worked out again only when the
    // rect or its pose changed; a pointer outside them misses without the exact test.
    bool OutsideScreenBounds(const RectTransform& rt, const Vector2& screenPoint) const;

    VertexHelper _mesh;
    bool _verticesDirty = true;
    unsigned _meshRectVersion = ~0u;
    mutable Ref<RectTransform> _rectTransform;
    mutable Vector2 _boundsMin{0.f}, _boundsMax{-1.f};
    mutable uint64_t _boundsPoseVersion = ~uint64_t{0};
    mutable unsigned _boundsRectVersion = ~0u;

    DD_FIELDS(Graphic)
};

}  // namespace Engine
