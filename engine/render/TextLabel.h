// Text in the world (gate amounts, enemy power, goal values): a run of glyph quads from the
// font's distance-field atlas, drawn by a MeshRenderer the label adds to its object.
// The label lies in its object's x-y plane, read from its -z side; turning it towards the
// camera is left to whoever owns the object.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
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

    std::string _text;
    Color _color{1.f};
    float _size = 1.f;
    TextAlignment _alignment = TextAlignment::Center;
    AssetRef<Font> _fontAsset;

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
