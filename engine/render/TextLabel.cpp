// Label layout into a mesh, its SDF material, and the text shader.
#include "engine/render/TextLabel.h"

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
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

// The outline is where the field crosses one half; the edge is smoothed over about a pixel
// on screen, whatever the label's distance.
const char* kTextFragment = R"(in vec2 v_UV;
in vec3 v_WorldPos;
uniform vec4 _BaseColor;
uniform sampler2D _BaseMap;
void main() {
    float d = texture(_BaseMap, v_UV).a;
    float w = max(fwidth(d) * 0.75, 1e-4);
    float a = smoothstep(0.5 - w, 0.5 + w, d);
    if (a <= 0.003) discard;
    o_Color = vec4(DD_Fog(_BaseColor.rgb, v_WorldPos), _BaseColor.a * a);
}
)";

}  // namespace

void TextLabel::RegisterShader() {
    static const bool registered = [] {
        auto shader = std::make_shared<Shader>("TextSDF", kTextVertex, kTextFragment);
        shader->SetBlend(BlendMode::Alpha);
        shader->SetCull(CullMode::Off);
        shader->SetDepthWrite(false);
        shader->SetQueue(3000);
        shader->SetCastsShadows(false);
        Shader::Register(shader);
        return true;
    }();
    (void)registered;
}

std::shared_ptr<Font> TextLabel::DefaultFont() {
    return Resources::Load<Font>(kDefaultFont);
}

const std::shared_ptr<Font>& TextLabel::font() const {
    // Looked up once: a font that cannot be loaded is not asked for again every frame.
    if (!_font && !_fontLooked) {
        _fontLooked = true;
        _font = _fontAsset ? _fontAsset.shared() : DefaultFont();
    }
    return _font;
}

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
    if (_renderer) _renderer->SetEnabled(true);
}

void TextLabel::OnDisable() {
    if (_renderer && _renderer->IsAlive()) _renderer->SetEnabled(false);
}

void TextLabel::OnDestroy() {
    if (_renderer && _renderer->IsAlive()) Object::Destroy(_renderer);
    _renderer = nullptr;
}

void TextLabel::SetText(std::string text) {
    if (text == _text && _built) return;
    _text = std::move(text);
    Rebuild();
}

void TextLabel::SetColor(const Color& color) {
    _color = color;
    ApplyColor();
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
    if (_material) _material->SetColor(_color);
}

void TextLabel::Rebuild() {
    if (!_mesh) return;  // before Awake: built then
    const auto& f = font();
    _quads.clear();
    _metrics = f ? f->Layout(_text, _size, _alignment, _quads) : Font::Metrics{};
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
        for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) m.triangles.push_back(base + i);
    }
    m.MarkChanged();
    if (f) _material->SetMainTexture(f->atlas());
    ApplyColor();
}

}  // namespace Engine
