// Text in the world (gate amounts, enemy power, goal values): a run of glyph quads from the
// font's distance-field atlas, drawn by a MeshRenderer the label adds to its object.
// The label lies in its object's x-y plane, read from its -z side; turning it towards the
// camera is left to whoever owns the object.
//
// Labels are there to be read: an optional outline keeps them legible on any background, and
// they draw after the see-through geometry of the scene (queue kQueue, after the gates' glass
// at 3000), so glass never washes a label out, whatever order the sort gives equal distances.
// An optional backing (a plate behind the text, drawn by a renderer of its own in the queue
// just before) fades with the label's opacity.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Font.h"
#include "engine/render/TextAlignment.h"

namespace Engine {

class Material;
class Mesh;
class MeshRenderer;

class TextLabel : public Component {
public:
    // The font labels use unless given one.
    static constexpr const char* kDefaultFont = "Fonts/DejaVuSans-Bold";
    static std::shared_ptr<Font> DefaultFont();
    // The distance-field text shader ("TextSDF"), registered on first use.
    static void RegisterShader();
    // The queue labels draw in: after the transparent geometry, before nothing else.
    static constexpr int kQueue = 3100;

    const std::string& text() const { return _text; }
    void SetText(std::string text);
    const Color& color() const { return _color; }
    void SetColor(const Color& color);
    // The text's height from descent to ascent, in the object's units.
    float fontSize() const { return _size; }
    void SetFontSize(float size);
    TextAlignment alignment() const { return _alignment; }
    void SetAlignment(TextAlignment alignment);
    const std::shared_ptr<Font>& font() const;
    void SetFont(std::shared_ptr<Font> font);
    // A ring of `outlineColor` around the glyphs, `outlineWidth` of the distance field wide
    // (0 none; up to 0.45, about a tenth of the text's height).
    const Color& outlineColor() const { return _outlineColor; }
    float outlineWidth() const { return _outlineWidth; }
    void SetOutline(const Color& color, float width);

    // How much of the label shows, 0 to 1, on top of its colour's own alpha: whoever lays the
    // labels out fades them with it. At 0 the label and its backing draw nothing.
    float opacity() const { return _opacity; }
    void SetOpacity(float opacity);
    // The alpha the label draws with: its colour's times its opacity (0 when disabled).
    float shownAlpha() const;
    // The plate behind the text, if it has one.
    MeshRenderer* backing() const { return _backing.get(); }
    void SetBacking(MeshRenderer* backing);
    // When set (either part above 0), the backing is sized to the text plus this much, in the
    // label's units, each time the text changes (the backing's object is then scaled; its mesh
    // is a unit quad beside the label).
    const Vector2& backingPadding() const { return _backingPadding; }
    void SetBackingPadding(const Vector2& padding);

    // The laid-out size of the current text, in the object's units.
    float width() const;
    float height() const;
    int lineCount() const;

    MeshRenderer* meshRenderer() const { return _renderer; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Rebuild();
    void ApplyColor();
    void ApplyOutline();
    void ApplyVisibility();
    void FitBacking();

    std::string _text;
    Color _color{1.f};
    float _size = 1.f;
    TextAlignment _alignment = TextAlignment::Center;
    AssetRef<Font> _fontAsset;
    Color _outlineColor{0.f, 0.f, 0.f, 1.f};
    float _outlineWidth = 0.f;
    Ref<MeshRenderer> _backing;
    Vector2 _backingPadding{0.f};
    float _opacity = 1.f;
    float _backingAlpha = -1.f;  // the backing's own alpha, read when first faded

    mutable std::shared_ptr<Font> _font;
    mutable bool _fontLooked = false;
    std::shared_ptr<Mesh> _mesh;
    std::shared_ptr<Material> _material;
    MeshRenderer* _renderer = nullptr;
    std::vector<Font::GlyphQuad> _quads;
    Font::Metrics _metrics;
    bool _built = false;
    DD_FIELDS(TextLabel)
};

}  // namespace Engine
