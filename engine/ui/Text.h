// Text on the UI, drawn from the shared distance-field font: colour, size, alignment in
// its rect and an optional outline. It offers its laid-out size to layouts.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/TextAnchor.h"

namespace Engine {

class Text : public Graphic, public ILayoutElement {
public:
    const std::string& text() const { return _text; }
    void SetText(std::string text);
    // Height of a line from descent to ascent, in canvas units.
    float fontSize() const { return _fontSize; }
    void SetFontSize(float size);
    TextAnchor alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a);
    // The label font unless one is set.
    const std::shared_ptr<Font>& font() const;
    void SetFont(std::shared_ptr<Font> font);

    bool outline() const { return _outline; }
    void SetOutline(bool on);
    const Color& outlineColor() const { return _outlineColor; }
    void SetOutlineColor(const Color& c);
    // Outline thickness in distance-field units: 0 none, 0.5 the field's full reach
    // beyond the glyph edge.
    float outlineWidth() const { return _outlineWidth; }
    void SetOutlineWidth(float w);

    const Texture* mainTexture() const override;
    bool distanceField() const override { return true; }

    float preferredWidth() const override;
    float preferredHeight() const override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    void Changed(bool layout);
    Font::Metrics Measure() const;

    std::string _text;
    float _fontSize = 40.f;
    TextAnchor _alignment = TextAnchor::MiddleCenter;
    AssetRef<Font> _font;
    bool _outline = false;
    Color _outlineColor{0.f, 0.f, 0.f, 1.f};
    float _outlineWidth = 0.2f;

    mutable std::shared_ptr<Font> _resolvedFont;
    mutable bool _fontLooked = false;
    mutable std::vector<Font::GlyphQuad> _quads;  // reused between layouts
    mutable bool _measured = false;
    mutable Font::Metrics _metrics;

    DD_FIELDS(Text)
};

}  // namespace Engine
