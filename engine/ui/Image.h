// A rectangle of colour on the UI, optionally textured, optionally nine-sliced so that a
// framed texture stretches without stretching its corners.
#pragma once
#include <memory>

#include "engine/assets/Reflection.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"

namespace Engine {

class Texture;

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced };

    Texture* texture() const { return _texture.get(); }
    const std::shared_ptr<Texture>& sharedTexture() const { return _texture.shared(); }
    void SetTexture(std::shared_ptr<Texture> texture);
    Type type() const { return _type; }
    void SetType(Type t);
    // Slice borders in texture pixels: left, bottom, right, top. Drawn at one canvas
    // unit per texture pixel, shrunk when the rect is smaller than the corners.
    const Vector4& border() const { return _border; }
    void SetBorder(const Vector4& b);

    const Texture* mainTexture() const override { return _texture.get(); }

    // The texture's size, so a layout can size an icon to its art.
    float preferredWidth() const override;
    float preferredHeight() const override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    void SetLayoutDirty();

    AssetRef<Texture> _texture;
    Type _type = Type::Simple;
    Vector4 _border{0.f};

    DD_FIELDS(Image)
};

}  // namespace Engine
