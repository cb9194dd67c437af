// Label layout into a mesh, its SDF material, and the text shader.
#include "engine/render/TextLabel.h"

#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace Engine {

DD_ENUM(TextAlignment, {{"Left", TextAlignment::Left},
                        {"Center", TextAlignment::Center},
                        {"Right", TextAlignment::Right}});

DD_COMPONENT(TextLabel) {
    f.Field("text", &TextLabel::_text);
    f.Field("color", &TextLabel::_color);
    f.Field("size", &TextLabel::_size);
    f.Field("alignment", &TextLabel::_alignment);
    f.Field("font", &TextLabel::_fontAsset);
    f.Field("outlineColor", &TextLabel::_outlineColor);
    f.Field("outlineWidth", &TextLabel::_outlineWidth);
    f.Field("backing", &TextLabel::_backing);
    f.Field("backingPadding", &TextLabel::_backingPadding);
}

namespace {

const char* kTextVertex = R"(out vec2 v_UV;
out vec3 v_WorldPos;
void main() {
    vec4 wp = u_ObjectToWorld * vec4(a_Position, 1.0);
    v_WorldPos = wp.xyz;
    v_UV = a_UV;
    gl_Position = u_MatrixVP * wp;
}
)";

// The glyph's edge is where the field crosses one half, an outline further out where it
// crosses one half less the outline's width; both edges are smoothed over about a pixel on
// screen, whatever the label's distance.
const char* kTextFragment = R"(in vec2 v_UV;
in vec3 v_WorldPos;
uniform vec4 _BaseColor;
uniform sampler2D _BaseMap;
uniform vec4 _OutlineColor;
uniform float _OutlineWidth;
void main() {
    float d = texture(_BaseMap, v_UV).a;
    float w = max(fwidth(d) * 0.75, 1e-4);
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    float a = fill;
    vec3 c = _BaseColor.rgb;
    if (_OutlineWidth > 0.0) {
        float edge = 0.5 - _OutlineWidth;
        a = smoothstep(edge - w, edge + w, d);
        c = mix(_OutlineColor.rgb, _BaseColor.rgb, fill);
    }
    if (a <= 0.003) discard;
    o_Color = vec4(DD_Fog(c, v_WorldPos), _BaseColor.a * a);
}
)";

}  // namespace

// The function-local static runs the lambda on the first call only, so each label's Awake can call
// this without registering the shader twice.
void TextLabel::RegisterShader() {
    static const bool registered = [] {
        auto shader = std::make_shared<Shader>("TextSDF", kTextVertex, kTextFragment);
        shader->SetBlend(BlendMode::Alpha);
        // A label seen from behind is still drawn, mirrored, instead of vanishing.
        shader->SetCull(CullMode::Off);
        // Glyph quads are mostly see-through, so writing depth would let their empty corners hide
        // whatever is drawn later behind them.
        shader->SetDepthWrite(false);
        shader->SetQueue(kQueue);
        shader->SetCastsShadows(false);
        Shader::Register(shader);
        return true;
    }();
    (void)registered;
}

std::shared_ptr<Font> TextLabel::DefaultFont() {
    return Resources::Load<Font>(kDefaultFont);
}

// Resolves the font lazily, which is why the cached members are mutable. A font given through
// SetFont comes first, then the one from the component's fields, then the default. The result can
// be null, and callers have to check it.
const std::shared_ptr<Font>& TextLabel::font() const {
    // Looked up once: a font that cannot be loaded is not asked for again every frame.
    if (!_font && !_fontLooked) {
        _fontLooked = true;
        _font = _fontAsset ? _fontAsset.shared() : DefaultFont();
    }
    return _font;
}

// The order matters: the shader is registered before a material names it, and the mesh and
// material both exist before Rebuild, which takes the mesh as its sign that Awake has run and then
// uses the material unchecked.
void TextLabel::Awake() {
    RegisterShader();
    _mesh = std::make_shared<Mesh>();
    _mesh->name = "Text";
    _material = std::make_shared<Material>("TextSDF");
    _material->SetName("Text");
    // A renderer of the label's own, so a mesh renderer already on the object keeps its mesh.
    _renderer = gameObject()->AddComponent<MeshRenderer>();
    _renderer->SetCastShadows(false);
    _renderer->SetReceiveShadows(false);
    _renderer->SetMesh(_mesh);
    _renderer->SetSharedMaterial(_material);
    Rebuild();
}

void TextLabel::OnEnable() {
    ApplyVisibility();
}

void TextLabel::OnDisable() {
    // The renderer is a separate component held by raw pointer, and when the whole object goes
    // down it may be destroyed before the label, hence the IsAlive test.
    if (_renderer && _renderer->IsAlive()) _renderer->SetEnabled(false);
    if (MeshRenderer* backing = _backing.get()) backing->SetEnabled(false);
}

// Only the renderer added in Awake is destroyed here. The backing was handed in from outside and
// is left alone.
void TextLabel::OnDestroy() {
    if (_renderer && _renderer->IsAlive()) Object::Destroy(_renderer);
    _renderer = nullptr;
}

void TextLabel::SetText(std::string text) {
    // Equal text skips the layout only once something has been built. Before Awake the text is
    // merely stored, and Awake lays it out.
    if (text == _text && _built) return;
    _text = std::move(text);
    Rebuild();
}

void TextLabel::SetColor(const Color& color) {
    _color = color;
    ApplyColor();
}

void TextLabel::SetOutline(const Color& color, float width) {
    _outlineColor = color;
    _outlineWidth = width;
    ApplyOutline();
}

void TextLabel::ApplyOutline() {
    static const int colorId = Shader::PropertyToID("_OutlineColor");
    static const int widthId = Shader::PropertyToID("_OutlineWidth");
    if (!_material) return;
    _material->SetColor(colorId, _outlineColor);
    // The shader puts the outline's edge at 0.5 minus this width, so 0.45 leaves it at 0.05. At
    // 0.5 the edge would reach field value 0 and the whole quad would begin to fill with outline
    // colour. The member keeps the unclamped value, which is what outlineWidth() returns.
    _material->SetFloat(widthId, std::clamp(_outlineWidth, 0.f, 0.45f));
}

// Renderers are switched only when the opacity crosses zero: going from 1 to 0.5 just recolours,
// going from 0.5 to 0 recolours and turns the label and its backing off.
void TextLabel::SetOpacity(float opacity) {
    opacity = std::clamp(opacity, 0.f, 1.f);
    if (opacity == _opacity) return;
    const bool shownBefore = _opacity > 0.f;
    _opacity = opacity;
    ApplyColor();
    if (shownBefore != (_opacity > 0.f)) ApplyVisibility();
}

// Checks the renderer's own state too, so a label whose renderer was switched off elsewhere
// reports 0. Otherwise a colour alpha of 0.8 at opacity 0.5 gives 0.4.
float TextLabel::shownAlpha() const {
    if (!isActiveAndEnabled() || !_renderer || !_renderer->isActiveAndEnabled()) return 0.f;
    return _color.a * _opacity;
}

void TextLabel::SetBacking(MeshRenderer* backing) {
    _backing = backing;
    // Minus one marks the alpha as unread, so the new plate's own alpha is picked up and not the
    // previous plate's.
    _backingAlpha = -1.f;
    ApplyColor();
    ApplyVisibility();
}

void TextLabel::SetBackingPadding(const Vector2& padding) {
    _backingPadding = padding;
    FitBacking();
}

void TextLabel::FitBacking() {
    MeshRenderer* backing = _backing.get();
    // One positive part of the padding is enough to turn fitting on. The metrics mean nothing
    // before the first build, so until then the plate keeps its size.
    if (!backing || !_built || (_backingPadding.x <= 0.f && _backingPadding.y <= 0.f)) return;
    Transform* t = backing->transform();
    const Vector3 was = t->localScale();
    // The plate's mesh is a unit quad, so its scale is its size: text 2 wide and 0.5 high with
    // padding (0.4, 0.2) gives a scale of 2.4 by 0.7. The depth scale stays as it was.
    const Vector3 fitted{_metrics.width + _backingPadding.x, _metrics.height + _backingPadding.y,
                         was.z};
    if (fitted != was) t->SetLocalScale(fitted);
}

void TextLabel::ApplyVisibility() {
    // Nothing to draw at no opacity: the renderers are off, and a backing that writes depth
    // hides nothing behind it.
    const bool on = isActiveAndEnabled() && _opacity > 0.f;
    if (_renderer && _renderer->IsAlive()) _renderer->SetEnabled(on);
    if (MeshRenderer* backing = _backing.get()) backing->SetEnabled(on);
}

void TextLabel::SetFontSize(float size) {
    _size = size;
    Rebuild();
}

void TextLabel::SetAlignment(TextAlignment alignment) {
    _alignment = alignment;
    Rebuild();
}

void TextLabel::SetFont(std::shared_ptr<Font> font) {
    _font = std::move(font);
    Rebuild();
}

// Before the first build the width is measured straight from the font, so a caller can lay things
// out around a label that is not awake yet. height() and lineCount() have no such fallback and
// return 0 until then.
float TextLabel::width() const {
    if (_built) return _metrics.width;
    const auto& f = font();
    return f ? f->MeasureWidth(_text, _size) : 0.f;
}

float TextLabel::height() const {
    return _built ? _metrics.height : 0.f;
}
int TextLabel::lineCount() const {
    return _built ? _metrics.lineCount : 0;
}

void TextLabel::ApplyColor() {
    if (_material) _material->SetColor(Color{_color.r, _color.g, _color.b, _color.a * _opacity});
    MeshRenderer* backing = _backing.get();
    if (!backing) return;
    // The plate's own alpha is what full opacity shows; it is read once, from the plate's
    // own copy of its material, before the first fade.
    if (_backingAlpha < 0.f && _opacity >= 1.f) return;
    const std::shared_ptr<Material> m = backing->material();
    if (!m) return;
    if (_backingAlpha < 0.f) _backingAlpha = m->color().a;
    Color c = m->color();
    // Scaled from the stored alpha and not from the material's current one, so repeated fades do
    // not compound: a plate of alpha 0.6 shows 0.3 at opacity 0.5 and returns to 0.6 at opacity 1.
    c.a = _backingAlpha * _opacity;
    m->SetColor(c);
}

// Lays the text out again and refills the same mesh in place, so the renderer keeps its pointer.
// Without a font the metrics are zero and the mesh ends up empty, yet the label counts as built.
void TextLabel::Rebuild() {
    if (!_mesh) return;  // before Awake: built then
    const auto& f = font();
    _quads.clear();
    _metrics = f ? f->Layout(_text, _size, _alignment, _quads) : Font::Metrics{};
    // Set before FitBacking at the end, which does nothing while this is false.
    _built = true;
    // Centred vertically on the object, as the horizontal alignment is on x = 0.
    const float lift = _metrics.height * 0.5f;
    Mesh& m = *_mesh;
    m.vertices.clear();
    m.normals.clear();
    m.uv.clear();
    m.triangles.clear();
    for (const auto& q : _quads) {
        const auto base = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({q.min.x, q.min.y + lift, 0.f});
        m.vertices.push_back({q.max.x, q.min.y + lift, 0.f});
        m.vertices.push_back({q.max.x, q.max.y + lift, 0.f});
        m.vertices.push_back({q.min.x, q.max.y + lift, 0.f});
        m.uv.push_back({q.uvMin.x, q.uvMin.y});
        m.uv.push_back({q.uvMax.x, q.uvMin.y});
        m.uv.push_back({q.uvMax.x, q.uvMax.y});
        m.uv.push_back({q.uvMin.x, q.uvMax.y});
        for (int i = 0; i < 4; ++i) m.normals.push_back({0.f, 0.f, -1.f});
        // Corners run bottom left, bottom right, top right, top left, and this winding faces -z,
        // in line with the normals. For the second glyph base is 4, giving 4, 6, 5 and 4, 7, 6.
        for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) m.triangles.push_back(base + i);
    }
    m.MarkChanged();
    // Set on every rebuild because SetFont may have brought in a font with another atlas, whose
    // texture coordinates the new quads use.
    if (f) _material->SetMainTexture(f->atlas());
    ApplyColor();
    ApplyOutline();
    FitBacking();
}

}  // namespace Engine
