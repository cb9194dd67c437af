// Text layout in a rect and the text's layout sizes.
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/render/TextLabel.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// Lays out a string with a font, both to report its preferred size and to fill the mesh. Setters
// that affect the glyphs go through Changed, which drops the cached measurement, marks the
// vertices dirty and, where the size may differ, queues a layout rebuild. Outline setters touch
// the material alone. Measure and OnPopulateMesh share one quad buffer, so each clears it before
// use.
DD_COMPONENT(Text) {
    f.Base<Graphic>();
    f.Field("text", &Text::_text);
    f.Field("fontSize", &Text::_fontSize);
    f.Field("alignment", &Text::_alignment);
    f.Field("font", &Text::_font);
    f.Field("outline", &Text::_outline);
    f.Field("outlineColor", &Text::_outlineColor);
    f.Field("outlineWidth", &Text::_outlineWidth);
}

namespace {
TextAlignment LineAlignment(TextAnchor a) {
    const float h = HorizontalFraction(a);
    // Exact comparison is meant: any fraction other than 0 or 1 is centred.
    return h == 0.f ? TextAlignment::Left : h == 1.f ? TextAlignment::Right : TextAlignment::Center;
}
}  // namespace

void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    Changed(true);
}

void Text::SetFontSize(float size) {
    if (size == _fontSize || size < 0.f) return;
    _fontSize = size;
    Changed(true);
}

void Text::SetAlignment(TextAnchor a) {
    if (a == _alignment) return;
    _alignment = a;
    // Alignment moves the glyphs within the rect but not the preferred size, which Measure takes
    // with left alignment, so no layout is queued.
    Changed(false);
}

const std::shared_ptr<Font>& Text::font() const {
    // Looked up once: a font that cannot be loaded is not asked for again every frame.
    if (!_resolvedFont && !_fontLooked) {
        _fontLooked = true;
        _resolvedFont = _font ? _font.shared() : TextLabel::DefaultFont();
    }
    return _resolvedFont;
}

void Text::SetFont(std::shared_ptr<Font> font) {
    _font = AssetRef<Font>(font);
    _resolvedFont = std::move(font);
    Changed(true);
    // The texture comes from the font's atlas, so a new font needs the material refreshed too.
    SetMaterialDirty();
}

void Text::SetOutline(bool on) {
    if (on == _outline) return;
    _outline = on;
    SetMaterialDirty();
}

void Text::SetOutlineColor(const Color& c) {
    _outlineColor = c;
    SetMaterialDirty();
}

void Text::SetOutlineWidth(float w) {
    _outlineWidth = std::clamp(w, 0.f, 0.5f);
    SetMaterialDirty();
}

const Texture* Text::mainTexture() const {
    const auto& f = font();
    return f ? f->atlas().get() : nullptr;
}

void Text::Changed(bool layout) {
    _measured = false;
    SetVerticesDirty();
    if (layout)
        if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void Text::OnEnable() {
    Graphic::OnEnable();
    Changed(true);
}

void Text::OnDisable() {
    Graphic::OnDisable();
    // The enclosing group has to close the gap, since disabled elements are skipped when sizes are
    // read.
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

Font::Metrics Text::Measure() const {
    if (_measured) return _metrics;
    // Set even when there is no font, in which case zero metrics are cached.
    _measured = true;
    _metrics = {};
    if (const auto& f = font()) {
        _quads.clear();
        // The rect's width is not passed in, so the measured size follows from text, font and font
        // size alone. The quads are a by-product here.
        _metrics = f->Layout(_text, _fontSize, TextAlignment::Left, _quads);
    }
    return _metrics;
}

float Text::preferredWidth() const {
    return Measure().width;
}
float Text::preferredHeight() const {
    return Measure().height;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    RectTransform* rt = rectTransform();
    const auto& f = font();
    if (!rt || !f || _text.empty()) return;
    _quads.clear();
    // The line alignment comes from the same anchor fraction as x0 below, so the lines align to
    // the point they are shifted to.
    const Font::Metrics m = f->Layout(_text, _fontSize, LineAlignment(_alignment), _quads);
    const Rect r = rt->rect();
    const float hx = HorizontalFraction(_alignment);
    const float vy = VerticalFractionFromTop(_alignment);
    // The block's top edge: at the rect's top, centred, or resting on its bottom.
    const float x0 = r.xMin() + r.width * hx;
    // With yMax 50, rect height 100 and text height 40, a fraction of 0.5 gives a top of 20 and a
    // fraction of 1 gives -10. Text taller than the rect makes the difference negative, so centred
    // text sticks out equally above and below.
    const float top = r.yMax() - (r.height - m.height) * vy;
    for (const Font::GlyphQuad& q : _quads)
        vh.AddQuad(q.min + Vector2{x0, top}, q.max + Vector2{x0, top}, _color, q.uvMin, q.uvMax);
    // The layout quads were laid out with another alignment than Measure's.
    _measured = false;
}

}  // namespace Engine
