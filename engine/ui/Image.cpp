// Image meshes: one quad, or nine for a sliced frame.
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/render/Texture.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// Builds the image's quads from its rect and offers the texture's size to layouts. The setters
// mark only what they affect: a new texture touches the mesh, the material and the layout, while
// type and border touch the mesh alone.
DD_ENUM(Image::Type, {{"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced}});

DD_COMPONENT(Image) {
    f.Base<Graphic>();
    f.Field("texture", &Image::_texture);
    // "type" names the component in files, so the image type has a name of its own.
    f.Field("imageType", &Image::_type);
    f.Field("border", &Image::_border);
}

void Image::SetTexture(std::shared_ptr<Texture> texture) {
    if (texture.get() == _texture.get()) return;
    _texture = AssetRef<Texture>(std::move(texture));
    SetAllDirty();
    SetLayoutDirty();
}

void Image::SetType(Type t) {
    if (t == _type) return;
    _type = t;
    SetVerticesDirty();
}

void Image::SetBorder(const Vector4& b) {
    // Negative borders become 0, so slices set here cannot reach outside the rect.
    _border = glm::max(b, Vector4{0.f});
    SetVerticesDirty();
}

float Image::preferredWidth() const {
    // Without a texture the answer is 0, a real size to a layout, unlike the negative values that
    // mean no opinion.
    return _texture ? static_cast<float>(_texture->width()) : 0.f;
}
float Image::preferredHeight() const {
    return _texture ? static_cast<float>(_texture->height()) : 0.f;
}

void Image::OnEnable() {
    Graphic::OnEnable();
    SetLayoutDirty();
}

void Image::OnDisable() {
    Graphic::OnDisable();
    SetLayoutDirty();
}

void Image::SetLayoutDirty() {
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    // The texture size must be positive because the slice coordinates divide by it; otherwise the
    // image falls back to one stretched quad.
    const bool sliced = _type == Type::Sliced && _texture && _texture->width() > 0 &&
                        _texture->height() > 0 && _border != Vector4{0.f};
    if (!sliced) {
        vh.AddQuad(r.min(), r.max(), _color, Vector2{0.f}, Vector2{1.f});
        return;
    }
    const float tw = static_cast<float>(_texture->width());
    const float th = static_cast<float>(_texture->height());
    // Corners keep their size unless the rect cannot hold both ends of an axis.
    float left = _border.x, bottom = _border.y, right = _border.z, top = _border.w;
    if (left + right > r.width && left + right > 0.f) {
        // Both ends shrink by the same factor: borders of 30 and 10 in a width of 20 give 0.5,
        // hence 15 and 5, and the middle column vanishes.
        const float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0.f) {
        const float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
    // Uses the unshrunk borders, so a squeezed corner still shows its whole art. A border of 16 on
    // a texture 64 wide ends at 0.25.
    const float us[4] = {0.f, _border.x / tw, 1.f - _border.z / tw, 1.f};
    const float vs[4] = {0.f, _border.y / th, 1.f - _border.w / th, 1.f};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Drops cells without area, such as the column of a zero border or a middle that the
            // corners have used up.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            vh.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, _color, {us[i], vs[j]},
                       {us[i + 1], vs[j + 1]});
        }
}

}  // namespace Engine
